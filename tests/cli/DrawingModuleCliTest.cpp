#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace {

// The drawing module is found through the program's run path, so a program copied away from
// the build folder (as an installed one lies apart from lib/tundrabase) still draws, and a
// file of the module's name in the working folder is never loaded.
TEST(DrawingModuleCli, PlotFindsTheModuleThroughTheRunPathNeverInTheWorkingFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
  const QString program = dir.filePath("bin/tundrabase-cli");
  ASSERT_TRUE(QFile::copy(QStringLiteral(TUNDRA_CLI_PATH), program));
  writeTestFile(dir.filePath("libtundrabase-cli-draw.so"), "not a module");

  ChildProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(program, {"plot", fixturePath(QStringLiteral("datafile/example.tmd")), dir.filePath("plot.png")});
  ASSERT_TRUE(p.waitForFinished(110000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
  EXPECT_GT(QFile(dir.filePath("plot.png")).size(), 0);
}

}  // namespace
