#pragma once

#include <QString>
#include <QStringList>

#include <array>

#include "base/FileChooser.h"

/// Where the file dialogs of each kind of file start: in the folder last used for that kind,
/// else in the folder the program's settings give the kind, else in the user's documents
/// folder (the home folder where there is none). A folder that no longer exists is passed over. Folders the program
/// only fell back to (its own read-only folder, its hidden configuration folder) count as no setting.
class FolderMemory {
 public:
  explicit FolderMemory(QString documentsFolder = QString(), const QStringList& fallbackFolders = QStringList());

  void setFallbackFolders(const QStringList& folders);

  /// The folder a dialog of kind starts in; configured is the setting's folder for the
  /// kind, empty when it has none. Kind None starts in configured as given.
  QString startFolder(FileKind kind, const QString& configured) const;
  /// Keeps the folder of a file the user chose in a dialog of kind.
  void remember(FileKind kind, const QString& chosenFile);
  /// Forgets the folder used for kind, so that its setting applies again.
  void forget(FileKind kind);

  QString lastFolder(FileKind kind) const;
  void setLastFolder(FileKind kind, const QString& folder);

 private:
  bool isFallback(const QString& folder) const;

  QString documents_;
  QStringList fallbacks_;
  std::array<QString, kFileKindCount> last_;
};
