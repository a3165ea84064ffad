#pragma once

#include <QDir>
#include <QString>

#include "app/ProgramPaths.h"

// The program's folders inside a temporary directory, so a test never touches the machine's own.
class TempFolders : public SystemFolders {
 public:
  explicit TempFolders(const QString& root) : root_(root) { QDir(root).mkpath("bin"); }
  QString commonAppData() const override { return root_ + "/common"; }
  QString userAppData() const override { return root_ + "/user"; }
  QString commonDocuments() const override { return {}; }
  QString userDocuments() const override { return root_ + "/docs"; }
  QString userConfig() const override { return root_ + "/config"; }
  QString programFilePath() const override { return root_ + "/bin/tundrabase"; }
  QString iniPath() const { return root_ + "/config/Gradus/tundrabase/tundrabase.ini"; }

 private:
  QString root_;
};
