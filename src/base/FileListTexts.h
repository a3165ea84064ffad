#pragma once

#include <QIdentityProxyModel>

/// The file list of Qt's file dialog in the program's formats and language. Qt writes a
/// file's size and date in the system's locale (English under a C locale) and takes the
/// type ("Folder", "%1 File") from a context the installed Russian catalogue does not
/// carry, so those three columns would stay English in an otherwise Russian dialog. Other
/// columns and roles pass through. UI thread only.
class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  /// QFileSystemModel's columns.
  enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, ModifiedColumn = 3 };

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
