#include "base/FolderMemory.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool validKind(FileKind kind) { return kind != FileKind::None && static_cast<int>(kind) < kFileKindCount; }
bool usable(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }
}  // namespace

FolderMemory::FolderMemory(QString documentsFolder, const QStringList& fallbackFolders)
    : documents_(std::move(documentsFolder)) {
  setFallbackFolders(fallbackFolders);
}

void FolderMemory::setFallbackFolders(const QStringList& folders) {
  fallbacks_.clear();
  for (const QString& f : folders)
    if (!f.isEmpty()) fallbacks_.append(QDir::cleanPath(f));
}

bool FolderMemory::isFallback(const QString& folder) const { return fallbacks_.contains(QDir::cleanPath(folder)); }

QString FolderMemory::startFolder(FileKind kind, const QString& configured) const {
  if (!validKind(kind)) return configured;
  const QString& last = last_[static_cast<size_t>(kind)];
  if (usable(last)) return last;
  if (usable(configured) && !isFallback(configured)) return configured;
  if (usable(documents_)) return documents_;
  // A system without a documents folder (no user folders made yet): the home folder holding
  // its place, not a name the dialog would take as a folder to save into that is not there.
  return documents_.isEmpty() ? QDir::homePath() : QFileInfo(documents_).absolutePath();
}

void FolderMemory::remember(FileKind kind, const QString& chosenFile) {
  if (!validKind(kind) || chosenFile.isEmpty()) return;
  last_[static_cast<size_t>(kind)] = QFileInfo(chosenFile).absolutePath();
}

void FolderMemory::forget(FileKind kind) {
  if (validKind(kind)) last_[static_cast<size_t>(kind)].clear();
}

QString FolderMemory::lastFolder(FileKind kind) const {
  return validKind(kind) ? last_[static_cast<size_t>(kind)] : QString();
}

void FolderMemory::setLastFolder(FileKind kind, const QString& folder) {
  if (validKind(kind)) last_[static_cast<size_t>(kind)] = folder;
}
