#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "ScriptedFileChooser.h"
#include "ShiftedClock.h"
#include "TempFolders.h"
#include "TestSupport.h"
#include "app/MainWindow.h"

namespace mainwindowtest {
struct Fixture {
  QTemporaryDir dir;
  TempFolders folders{dir.path()};
  RecordingPrompt prompt;
  ScriptedFileChooser files;

  /// clock: the time the window goes by; the machine's when null. A test of what the window
  /// makes of today's date gives it a ShiftedClock at noon, which never crosses midnight.
  std::unique_ptr<MainWindow> make(const QStringList& args = {}, bool simulate = false, Clock* clock = nullptr) {
    StartupOptions options;
    options.arguments = args;
    options.simulate = simulate;
    options.clock = clock;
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
