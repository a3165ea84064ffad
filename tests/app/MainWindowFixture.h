#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "ScriptedFileChooser.h"
#include "TempFolders.h"
#include "TestSupport.h"
#include "app/MainWindow.h"

namespace mainwindowtest {
struct Fixture {
  QTemporaryDir dir;
  TempFolders folders{dir.path()};
  RecordingPrompt prompt;
  ScriptedFileChooser files;

  std::unique_ptr<MainWindow> make(const QStringList& args = {}, bool simulate = false) {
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
