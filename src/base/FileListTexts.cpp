/*
 * Rewrites the display texts of a QFileSystemModel's size, type and date columns using the default
 * QLocale and fixed Russian words.
 */
#include "base/FileListTexts.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>

QVariant FileListTexts::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Other roles, invalid indexes and sources that are not a QFileSystemModel get the source's own
  // data.
  if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
  // The file-system queries take source-model indexes.
  const QModelIndex source = mapToSource(index);
  const QLocale locale;  // the program's, made the default at start
  switch (index.column()) {
    case SizeColumn:
      // Folders get an empty size cell.
      if (files->isDir(source)) return QString();
      return locale.formattedDataSize(files->size(source));
    case TypeColumn: {
      if (files->isDir(source)) return QStringLiteral("Папка");
      const QString suffix = files->fileInfo(source).suffix();
      // A file with suffix txt shows the word followed by txt.
      return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл %1").arg(suffix);
    }
    case ModifiedColumn: {
      const QDateTime modified = files->lastModified(source);
      // An invalid date gives an empty cell.
      return modified.isValid() ? locale.toString(modified, QLocale::ShortFormat) : QString();
    }
    default:
      return QIdentityProxyModel::data(index, role);
  }
}
