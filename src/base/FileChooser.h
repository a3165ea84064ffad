#pragma once

#include <QString>
#include <QStringList>

/// What a file dialog is for: each kind remembers its own folder. None: the dialog starts
/// in the request's folder as given.
enum class FileKind { None = -1, Data, Workbook, Csv, Picture, List, Settings };
inline constexpr int kFileKindCount = 6;

/// The open and save file dialogs as logic sees them. The GUI shows the platform dialogs;
/// tests answer from a script. An empty result means the user cancelled.
class FileChooser {
 public:
  struct Request {
    QString title;
    /// Folder the dialog starts in; with a kind, the folder the program's settings give
    /// that kind (empty when none), which a folder used since takes precedence over.
    QString folder;
    FileKind kind = FileKind::None;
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
