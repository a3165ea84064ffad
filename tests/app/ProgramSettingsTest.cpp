#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TempFolders.h"
#include "TestSupport.h"
#include "app/ProgramPaths.h"
#include "app/ProgramSettings.h"
#include "base/IniFile.h"

TEST(ProgramSettings, MissingFileGivesTheDefaults) {
  ProgramSettings defaults;
  defaults.dataFilesDir = "/data";
  const ProgramSettings s = ProgramSettings::load("/no/such/file.ini", defaults);
  EXPECT_EQ(std::make_tuple(s.top, s.left, s.width, s.height), std::make_tuple(0, 0, 1000, 640));
  EXPECT_EQ(std::make_tuple(s.channel, s.minChannel, s.maxChannel, s.dataBlockSize), std::make_tuple(20, 16, 23, 1));
  EXPECT_EQ(std::make_tuple(s.power[0], s.power[1], s.power[2]), std::make_tuple(0, 1, 2));
  EXPECT_EQ(std::make_tuple(s.attempt[0], s.attempt[1], s.attempt[2]), std::make_tuple(true, true, false));
  EXPECT_EQ(std::make_tuple(s.rfMaxLimit, s.rfMinLimit, s.rfHighlight, s.usbHighlight),
            std::make_tuple(0.0, 0.0, false, false));
  EXPECT_EQ(s.dataFilesDir, "/data");
}

TEST(ProgramSettings, ChannelIsClippedAndCloseKeepsWhatItDoesNotWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tundrabase.ini");
  writeTestFile(
      path,
      "[Settings]\r\nPort=7\r\nMinChannel=18\r\nMaxChannel=21\r\nChannel=23\r\n[Graphic ]\r\nColor=0x00FF00\r\n"
      "[RF]\r\nDataMaxLimit=2,5\r\nHighlightOutOfRangeData=5\r\n");
  ProgramSettings s = ProgramSettings::load(path, {});
  EXPECT_EQ(s.channel, 21);
  EXPECT_EQ(s.port, 7);
  EXPECT_DOUBLE_EQ(s.rfMaxLimit, 2.5);
  EXPECT_TRUE(s.rfHighlight);

  RecordingPrompt prompt;
  // An empty port box and a device path both leave Port as it was.
  ASSERT_TRUE(s.save(path, "", prompt));
  ASSERT_TRUE(s.save(path, "/dev/ttyUSB0", prompt));
  IniFile ini;
  ASSERT_TRUE(ini.load(path));
  EXPECT_EQ(ini.value("Settings", "Channel"), "21");
  EXPECT_EQ(ini.value("Settings", "MinChannel"), "18");
  EXPECT_EQ(ini.value("Settings", "MaxChannel"), "21");
  EXPECT_EQ(ini.value("Settings", "Port"), "7");
  EXPECT_EQ(ini.value("Settings", "PortName"), "/dev/ttyUSB0");
  EXPECT_EQ(ini.value("Graphic ", "Color"), "0x00FF00");
  EXPECT_EQ(ini.value("Strategy", "Attempt3"), "0");
  EXPECT_EQ(ini.value("RF", "DataMaxLimit"), "2,5");

  ASSERT_TRUE(s.save(path, "COM12", prompt));
  ini.load(path);
  EXPECT_EQ(ini.value("Settings", "Port"), "12");
  EXPECT_TRUE(prompt.boxes().empty());
}

namespace {
auto fieldsOf(const ProgramSettings& s) {
  return std::make_tuple(s.top, s.left, s.height, s.width, s.port, s.portName, s.minChannel, s.maxChannel, s.channel,
                         s.dataBlockSize, s.power[0], s.power[1], s.power[2], s.attempt[0], s.attempt[1], s.attempt[2],
                         s.rfMaxLimit, s.rfMinLimit, s.rfHighlight, s.usbMaxLimit, s.usbMinLimit, s.usbHighlight,
                         s.dataFilesDir, s.deviceListDir);
}
}  // namespace

// Every field differs from its neighbours and its default, so a key wired to the wrong field
// shows in the file or after loading it.
TEST(ProgramSettings, SavesEveryKeyInFileOrderAndLoadsEachIntoItsField) {
  ProgramSettings s;
  s.top = 11;
  s.left = 12;
  s.height = 613;
  s.width = 914;
  s.minChannel = 17;
  s.maxChannel = 22;
  s.channel = 19;
  s.dataBlockSize = 3;
  s.power[0] = 4, s.power[1] = 5, s.power[2] = 6;
  s.attempt[0] = false, s.attempt[1] = true, s.attempt[2] = true;
  s.rfMaxLimit = 2.5;
  s.rfMinLimit = -1.25;
  s.rfHighlight = true;
  s.usbMaxLimit = 30.5;
  s.usbMinLimit = -40.75;
  s.usbHighlight = false;
  s.dataFilesDir = "/data/files";
  s.deviceListDir = "/data/lists";

  QTemporaryDir dir;
  const QString comFile = dir.filePath("com.ini");
  const QString pathFile = dir.filePath("path.ini");
  RecordingPrompt prompt;
  ASSERT_TRUE(s.save(comFile, "COM5", prompt));
  ASSERT_TRUE(s.save(pathFile, "/dev/ttyUSB1", prompt));
  const QByteArray head = "[Main]\r\nTop=11\r\nLeft=12\r\nHeight=613\r\nWidth=914\r\n[Settings]\r\n";
  const QByteArray tail =
      "Channel=19\r\n"
      "[Strategy]\r\nDataBlockSize=3\r\nPower1=4\r\nPower2=5\r\nPower3=6\r\nAttempt1=0\r\nAttempt2=1\r\nAttempt3=1\r\n"
      "[RF]\r\nDataMaxLimit=2,5\r\nDataMinLimit=-1,25\r\nHighlightOutOfRangeData=1\r\n"
      "[USB]\r\nDataMaxLimit=30,5\r\nDataMinLimit=-40,75\r\nHighlightOutOfRangeData=0\r\n"
      "[PrgSettings]\r\nDataFiles=/data/files\r\nDeviceList=/data/lists\r\n";
  EXPECT_EQ(readTestFile(comFile), head + "Port=5\r\n" + tail);
  EXPECT_EQ(readTestFile(pathFile), head + "PortName=/dev/ttyUSB1\r\n" + tail);

  // MinChannel and MaxChannel are never written; loading reads them when present.
  writeTestFile(comFile, readTestFile(comFile).replace("Port=5\r\n", "Port=5\r\nMinChannel=17\r\nMaxChannel=22\r\n"));
  ProgramSettings expected = s;
  expected.port = 5;
  EXPECT_EQ(fieldsOf(ProgramSettings::load(comFile, {})), fieldsOf(expected));
  expected = s;
  expected.minChannel = ProgramSettings{}.minChannel;
  expected.maxChannel = ProgramSettings{}.maxChannel;
  expected.portName = "/dev/ttyUSB1";
  EXPECT_EQ(fieldsOf(ProgramSettings::load(pathFile, {})), fieldsOf(expected));
  EXPECT_TRUE(prompt.boxes().empty());
}

TEST(ProgramSettings, PortIsTakenAsOneByteAndAReversedChannelRangeCollapses) {
  QTemporaryDir dir;
  const QString path = writeTestFile(dir.filePath("tundrabase.ini"),
                                     "[Settings]\r\nPort=0x105\r\nMinChannel=21\r\nMaxChannel=18\r\nChannel=16\r\n");
  const ProgramSettings s = ProgramSettings::load(path, {});
  EXPECT_EQ(s.port, 5);
  EXPECT_EQ(std::make_tuple(s.minChannel, s.maxChannel, s.channel), std::make_tuple(21, 21, 21));
}

TEST(ProgramSettings, FailedWriteNamesTheFile) {
  RecordingPrompt prompt;
  const QString path = "/no/such/folder/tundrabase.ini";
  EXPECT_FALSE(ProgramSettings{}.save(path, "COM1", prompt));
  ASSERT_EQ(prompt.boxes().size(), 1u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Error);
  EXPECT_EQ(prompt.boxes()[0].text, "Unable to write to " + path + ".");
}

TEST(ProgramPaths, CommonFolderWinsThenUserThenOwnConfigFolder) {
  QTemporaryDir dir;
  TempFolders folders(dir.path());
  QDir(dir.path()).mkpath("user/Gradus/tundrabase");

  ProgramPaths p = ResolveProgramPaths(folders);
  EXPECT_EQ(p.iniFileName, dir.path() + "/user/Gradus/tundrabase/tundrabase.ini");
  EXPECT_EQ(p.deviceListDir, dir.path() + "/user/Gradus/tundrabase/");
  EXPECT_EQ(p.dataFilesDir, dir.path() + "/bin");

  QDir(dir.path()).mkpath("common/Gradus/tundrabase");
  QDir(dir.path()).mkpath("docs/Gradus/tundrabase");
  p = ResolveProgramPaths(folders);
  EXPECT_EQ(p.iniFileName, dir.path() + "/common/Gradus/tundrabase/tundrabase.ini");
  EXPECT_EQ(p.dataFilesDir, dir.path() + "/docs/Gradus/tundrabase");

  QTemporaryDir empty;
  p = ResolveProgramPaths(TempFolders(empty.path()));
  EXPECT_EQ(p.iniFileName, empty.path() + "/config/Gradus/tundrabase/tundrabase.ini");
  EXPECT_TRUE(QDir(empty.path() + "/config/Gradus/tundrabase").exists());
  EXPECT_FALSE(QDir(empty.path() + "/user/Gradus").exists());
}
