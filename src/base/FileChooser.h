#pragma once

#include <QString>
#include <QStringList>

/// The open and save file dialogs as logic sees them. The GUI shows the platform dialogs;
/// tests answer from a script. An empty result means the user cancelled.
class FileChooser {
 public:
  struct Request {
    QString title;
    QString folder;         ///< folder the dialog starts in
    QString fileName;       ///< proposed name (save dialogs)
    QString filter;         ///< e.g. "Файлы данных (*.tmd)"
    QString defaultSuffix;  ///< without the dot, added when the user typed none
    /// When given: in, the filter of `filter` shown first; out, the one the user left
    /// chosen (a save dialog's file type).
    QString* selectedFilter = nullptr;
  };

  virtual ~FileChooser() = default;
  virtual QString openFileName(const Request& request) = 0;
  virtual QString saveFileName(const Request& request) = 0;
  /// An open dialog that takes several files; empty when cancelled. Choosers that offer one
  /// file at a time give that one.
  virtual QStringList openFileNames(const Request& request) {
    const QString name = openFileName(request);
    return name.isEmpty() ? QStringList() : QStringList{name};
  }
};
