/*
 * Resolves where the settings file, the device list and data files live, asking a SystemFolders
 * for the system folders. StandardFolders answers from QStandardPaths and exists as a single
 * static instance. ResolveProgramPaths looks for existing "Gradus/<program base name>" folders
 * under the common and then the user folders, and only falls back to creating one under the user's
 * config folder. Every folder it falls back to is also listed in fallbackFolders.
 */
#include "app/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Example: "/home/u" becomes "/home/u/", while "/home/u/" is returned unchanged, so appending a
// name never doubles the separator.
QString withSeparator(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The folder is only tested, never created. For example, base "/etc/xdg" and exeBase "gradus" give
// "/etc/xdg/Gradus/gradus" when that directory exists, and empty otherwise.
QString gradusFolder(const QString& base, const QString& exeBase) {
  if (base.isEmpty()) return {};
  const QString f = withSeparator(base) + QStringLiteral("Gradus/") + exeBase;
  return QFileInfo(f).isDir() ? f : QString();
}

class StandardFolders final : public SystemFolders {
 public:
  QString commonAppData() const override {
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first entry is the user's own writable folder. Only a list with more than one entry
    // yields a common folder, taken as the last entry.
    return dirs.size() > 1 ? dirs.last() : QString();
  }
  QString userAppData() const override { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
  QString commonDocuments() const override { return {}; }
  QString userDocuments() const override { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
  QString userConfig() const override {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  }
  QString programFilePath() const override { return QCoreApplication::applicationFilePath(); }
};
}  // namespace

// The function-local static is built on first call and lives until exit, so the returned reference
// stays valid.
const SystemFolders& SystemFolders::standard() {
  static StandardFolders folders;
  return folders;
}

ProgramPaths ResolveProgramPaths(const SystemFolders& folders) {
  const QFileInfo exe(folders.programFilePath());
  // completeBaseName drops only the last suffix: "gradus" stays "gradus", and "a.b.exe" gives
  // "a.b".
  const QString exeBase = exe.completeBaseName();
  const QString exeDir = withSeparator(exe.absolutePath());
  ProgramPaths paths;

  QString f = gradusFolder(folders.commonAppData(), exeBase);
  if (f.isEmpty()) f = gradusFolder(folders.userAppData(), exeBase);
  if (f.isEmpty()) {
    const QString notSaved = QStringLiteral("\nНастройки программы в этом сеансе не будут сохранены.");
    const QString config = folders.userConfig();
    const QString own = withSeparator(config) + QStringLiteral("Gradus/") + exeBase;
    if (config.isEmpty())
      paths.folderError = QStringLiteral("Не найдена папка настроек пользователя.") + notSaved;
    else if (QDir().mkpath(own) && QFileInfo(own).isDir()) {
      f = own;
      paths.fallbackFolders.append(own);
    } else
      paths.folderError = QStringLiteral("Не удалось создать папку настроек %1.").arg(own) + notSaved;
  }
  if (!f.isEmpty()) {
    paths.iniFileName = withSeparator(f) + exeBase + QStringLiteral(".ini");
    paths.deviceListDir = withSeparator(f);
  } else {
    // The program's own folder is read-only here: a settings file beside the program is
    // neither read nor written.
    paths.deviceListDir = exeDir;
  }

  QString d = gradusFolder(folders.commonDocuments(), exeBase);
  if (d.isEmpty()) d = gradusFolder(folders.userDocuments(), exeBase);
  // exeDir always ends with the separator that withSeparator added, so chopped(1) removes exactly
  // that, matching dataFilesDir's form without a trailing separator.
  paths.dataFilesDir = d.isEmpty() ? exeDir.chopped(1) : d;
  // The program's folder is listed even when a documents folder was found.
  paths.fallbackFolders.append(exeDir.chopped(1));
  return paths;
}
