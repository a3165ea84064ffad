#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolders.h"
#include "TestSupport.h"
#include "app/ProgramPaths.h"
#include "app/ProgramSettings.h"
#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "base/SettingsFileUpdate.h"

namespace {
QByteArray utf16le(const QString& text) {
  QByteArray out("\xFF\xFE");
  for (const QChar c : text)
    out.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
  return out;
}

/// Where the first of parts is found in bytes, each after the one before; -1 when one is missing.
qsizetype findInOrder(const QByteArray& bytes, const QList<QByteArray>& parts) {
  qsizetype at = 0;
  qsizetype first = -1;
  for (const QByteArray& part : parts) {
    at = bytes.indexOf(part, at);
    if (at < 0) return -1;
    if (first < 0) first = at;
    at += part.size();
  }
  return first;
}
}  // namespace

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

// The folder each kind of file was last chosen in and the workbook form come back in the next
// run; a file that never had them does not get them empty.
TEST(ProgramSettings, LastFoldersWorkbookFormAndArchiveComeBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tundrabase.ini");
  RecordingPrompt prompt;
  ProgramSettings s;
  ASSERT_TRUE(s.save(path, "", prompt));
  EXPECT_FALSE(readTestFile(path).contains("LastFolders"));
  EXPECT_FALSE(readTestFile(path).contains("WorkbookForm"));

  const char* const folders[kFileKindCount] = {"/d", "/w", "/c", "/p", "/l", "/s"};
  for (int k = 0; k < kFileKindCount; ++k) s.lastFolders[k] = QString::fromLatin1(folders[k]);
  s.workbookForm = "xls";
  ASSERT_TRUE(s.save(path, "", prompt));
  EXPECT_TRUE(readTestFile(path).endsWith(
      "[LastFolders]\r\nData=/d\r\nWorkbook=/w\r\nCsv=/c\r\nPicture=/p\r\nList=/l\r\nSettings=/s\r\n"
      "[Export]\r\nWorkbookForm=xls\r\n"));
  const ProgramSettings loaded = ProgramSettings::load(path, {});
  for (int k = 0; k < kFileKindCount; ++k) EXPECT_EQ(loaded.lastFolders[k], folders[k]) << k;
  EXPECT_EQ(loaded.workbookForm, "xls");
  EXPECT_FALSE(readTestFile(path).contains("[Archive]"));

  // The archive's URL comes back, and once cleared it stays cleared.
  s.archiveUrl = "postgresql://db.example/boreholes";
  ASSERT_TRUE(s.save(path, "", prompt));
  EXPECT_EQ(ProgramSettings::load(path, {}).archiveUrl, "postgresql://db.example/boreholes");
  s.archiveUrl.clear();
  ASSERT_TRUE(s.save(path, "", prompt));
  EXPECT_TRUE(readTestFile(path).endsWith("[Archive]\r\nUrl=\r\n"));
  EXPECT_EQ(ProgramSettings::load(path, {}).archiveUrl, "");
  EXPECT_TRUE(prompt.boxes().empty());
}

// Closing writes its keys and loses nothing else, whatever form the file came in: every line
// it does not change stays byte for byte, in the file's encoding and line ends.
TEST(ProgramSettings, CloseLosesNoLineOfTheFile) {
  const QByteArray cyrillicPath = Cp1251::encode("/home/user/Данные");
  const struct {
    const char* name;
    QByteArray file;
    QList<QByteArray> kept;  ///< what the saved file must still hold, in this order, from its first byte
    QByteArray top;          ///< the saved Top line, with its line end
  } cases[] = {
      {"UTF-16 with a byte order mark",
       utf16le("[Main]\r\nTop=100\r\n[Settings]\r\nMinChannel=18\r\nMaxChannel=21\r\nChannel=23\r\n"
               "[Graphic ]\r\nWindowXPos=5\r\n"),
       {"\xFF\xFE", utf16le("[Settings]\r\nMinChannel=18\r\nMaxChannel=21\r\n").mid(2),
        utf16le("[Graphic ]\r\nWindowXPos=5\r\n").mid(2)},
       utf16le("Top=120\r\n").mid(2)},
      {"comments and lines outside any section",
       "; Tundrabase\r\nhand-written note\r\n\r\n[Main]\r\n; where the window was\r\nTop=100\r\n\r\n"
       "[Settings]\r\n;Channel=16\r\nMinChannel=18\r\n",
       {"; Tundrabase\r\nhand-written note\r\n\r\n[Main]\r\n; where the window was\r\n",
        "\r\n[Settings]\r\n;Channel=16\r\nMinChannel=18\r\n"},
       "Top=120\r\n"},
      {"foreign sections and keys",
       "[Main]\r\nMonitor=2\r\nTop=100\r\n[Other program]\r\nKey=a, \"b\"\r\n[Settings]\r\nMaxChannel=21\r\n",
       {"[Main]\r\nMonitor=2\r\n", "[Other program]\r\nKey=a, \"b\"\r\n[Settings]\r\nMaxChannel=21\r\n"},
       "Top=120\r\n"},
      {"a Windows-1251 DataFiles path",
       "[Main]\r\nTop=100\r\n[PrgSettings]\r\nDataFiles=" + cyrillicPath + "\r\n",
       {"[Main]\r\n", "[PrgSettings]\r\nDataFiles=" + cyrillicPath + "\r\n"},
       "Top=120\r\n"},
      {"LF line ends", "[Main]\nTop=100\n[Graphic ]\nDots=0\n", {"[Main]\n", "[Graphic ]\nDots=0\n"}, "Top=120\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = writeTestFile(dir.filePath("tundrabase.ini"), c.file);
    ProgramSettings s = ProgramSettings::load(path, {});
    EXPECT_EQ(s.top, 100);
    s.top = 120;
    RecordingPrompt prompt;
    ASSERT_TRUE(s.save(path, "", prompt));
    EXPECT_TRUE(prompt.boxes().empty());
    const QByteArray saved = readTestFile(path);
    EXPECT_EQ(findInOrder(saved, c.kept), 0) << saved.toStdString();
    EXPECT_GT(saved.indexOf(c.top), 0);
    // The keys the close writes all arrive, in the file's own form.
    const ProgramSettings back = ProgramSettings::load(path, {});
    EXPECT_EQ(back.top, 120);
    EXPECT_EQ(back.channel, s.channel);
    if (c.top == "Top=120\n") {
      EXPECT_FALSE(saved.contains('\r'));  // no CR from the new lines either
    }
  }

  // The Windows-1251 path was read as the folder it names.
  QTemporaryDir dir;
  const QString path = writeTestFile(dir.filePath("tundrabase.ini"), cases[3].file);
  EXPECT_EQ(ProgramSettings::load(path, {}).dataFilesDir, "/home/user/Данные");
  // The UTF-16 file's channel range was read and applied.
  writeTestFile(path, cases[0].file);
  const ProgramSettings wide = ProgramSettings::load(path, {});
  EXPECT_EQ(std::make_tuple(wide.minChannel, wide.maxChannel, wide.channel), std::make_tuple(18, 21, 21));
}

// A settings file that is there but cannot be read is left alone, and the user hears of it
// once in the run. Tests may run as root, whom no permission bit stops from reading, so the
// file's place is taken by things nobody can read: a folder, and a socket, which a save
// could replace without a trace.
TEST(ProgramSettings, FileThatCannotBeReadIsKeptAndReportedOnce) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("folder.ini");
  ASSERT_TRUE(QDir().mkpath(folder + "/keep"));
  const QString socketPath = dir.filePath("socket.ini");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(socketPath);
  ASSERT_LT(static_cast<size_t>(name.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, name.constData(), name.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);

  for (const QString& path : {folder, socketPath}) {
    SCOPED_TRACE(path.toStdString());
    const ProgramSettings s = ProgramSettings::load(path, {});
    EXPECT_EQ(s.channel, 20);
    RecordingPrompt prompt;
    EXPECT_FALSE(s.save(path, "COM3", prompt));
    EXPECT_FALSE(s.save(path, "COM3", prompt));
    ASSERT_EQ(prompt.boxes().size(), 1u);
    EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(prompt.boxes()[0].text, UnreadableSettingsFileText(path));
    EXPECT_TRUE(prompt.boxes()[0].text.contains(path));
  }
  EXPECT_TRUE(QFileInfo(folder + "/keep").isDir());
  struct stat st {};
  ASSERT_EQ(::stat(name.constData(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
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
  EXPECT_EQ(p.fallbackFolders, QStringList{dir.path() + "/bin"});

  QDir(dir.path()).mkpath("common/Gradus/tundrabase");
  QDir(dir.path()).mkpath("docs/Gradus/tundrabase");
  p = ResolveProgramPaths(folders);
  EXPECT_EQ(p.iniFileName, dir.path() + "/common/Gradus/tundrabase/tundrabase.ini");
  EXPECT_EQ(p.dataFilesDir, dir.path() + "/docs/Gradus/tundrabase");

  QTemporaryDir empty;
  p = ResolveProgramPaths(TempFolders(empty.path()));
  EXPECT_EQ(p.iniFileName, empty.path() + "/config/Gradus/tundrabase/tundrabase.ini");
  EXPECT_TRUE(QDir(empty.path() + "/config/Gradus/tundrabase").exists());
  // The hidden config folder and the program's own are places no dialog should open in unasked.
  EXPECT_EQ(p.fallbackFolders, (QStringList{empty.path() + "/config/Gradus/tundrabase", empty.path() + "/bin"}));
  EXPECT_FALSE(QDir(empty.path() + "/user/Gradus").exists());
  EXPECT_TRUE(p.folderError.isEmpty());
}

// A config folder that cannot be made (here a file stands where it would go, which stops
// root too) is reported, and no settings file is placed beside the program instead.
TEST(ProgramPaths, ConfigFolderThatCannotBeMadeIsReported) {
  QTemporaryDir dir;
  const TempFolders folders(dir.path());
  writeTestFile(dir.filePath("config"), "not a folder");
  const ProgramPaths p = ResolveProgramPaths(folders);
  EXPECT_TRUE(p.iniFileName.isEmpty());
  EXPECT_EQ(p.folderError, "Не удалось создать папку настроек " + dir.path() +
                               "/config/Gradus/tundrabase.\nНастройки программы в этом сеансе не будут сохранены.");
  EXPECT_EQ(p.deviceListDir, dir.path() + "/bin/");
}
