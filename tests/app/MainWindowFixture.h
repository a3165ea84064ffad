#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "app/MainWindow.h"

namespace mainwindowtest {
// Folders inside a temporary directory, so the window never touches the machine's own.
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

struct Fixture {
  QTemporaryDir dir;
  TempFolders folders{dir.path()};
  RecordingPrompt prompt;
  ScriptedFileChooser files;

  std::unique_ptr<MainWindow> make(QStringList args = {}, bool simulate = false) {
    StartupOptions options;
    options.arguments = args;
    options.simulate = simulate;
    return std::make_unique<MainWindow>(options, &prompt, &files, folders);
  }
  void writeIni(const QByteArray& text) {
    QDir().mkpath(QFileInfo(folders.iniPath()).path());
    QFile f(folders.iniPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
};
}  // namespace mainwindowtest
