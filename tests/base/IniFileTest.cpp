#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "base/Cp1251.h"
#include "base/IniFile.h"

namespace {
/// text as UTF-16 of the given byte order, with or without a byte order mark.
QByteArray utf16(const QString& text, bool bigEndian, bool bom) {
  QByteArray out = bom ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
  for (const QChar c : text) {
    const char hi = static_cast<char>(c.unicode() >> 8);
    const char lo = static_cast<char>(c.unicode() & 0xFF);
    out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
  }
  return out;
}
}  // namespace

TEST(IniFile, KeepsNamesOrderAndRawValuesThroughARoundTrip) {
  const QByteArray original =
      "[Main]\r\nTop=10\r\nLeft=0x1F\r\n[Graphic ]\r\nTitle=a, \"b\", c\r\nColor=-16777201\r\n[Settings]\r\nPort=3\r\n";
  IniFile ini;
  ini.loadFromBytes(original);
  EXPECT_EQ(ini.sections(), QStringList({"Main", "Graphic ", "Settings"}));
  EXPECT_EQ(ini.value("graphic ", "title"), "a, \"b\", c");
  EXPECT_FALSE(ini.hasSection("Graphic"));
  EXPECT_EQ(ini.toBytes(), original);
}

TEST(IniFile, TypedReadsFallBackToTheDefault) {
  IniFile ini;
  ini.loadFromBytes("[S]\nhex=0x10\nHEX2=0XfF\nbad=12a\nbool=-5\nzero=0\nreal=2,5\nrealdot=2.5\nempty=\n");
  const struct {
    const char* key;
    int expected;
  } ints[] = {{"hex", 16}, {"HEX2", 255}, {"bad", 7}, {"missing", 7}, {"empty", 7}, {"bool", -5}};
  for (const auto& c : ints) EXPECT_EQ(ini.readInteger("S", c.key, 7), c.expected) << c.key;
  EXPECT_TRUE(ini.readBool("S", "bool", false));
  EXPECT_FALSE(ini.readBool("S", "zero", true));
  EXPECT_TRUE(ini.readBool("S", "missing", true));
  // The tests run in a Russian locale: the decimal separator is a comma.
  EXPECT_DOUBLE_EQ(ini.readReal("S", "real", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.readReal("S", "realdot", 9), 9);
  ini.writeReal("S", "out", -0.25);
  EXPECT_EQ(ini.value("S", "out"), "-0,25");
}

TEST(IniFile, WindowsFilesReadInTheirCodePageAndNewKeysAppend) {
  IniFile ini(IniFile::Encoding::Cp1251);
  ini.loadFromBytes(Cp1251::encode("[GSM]\r\nAPN=интернет\r\n"));
  EXPECT_EQ(ini.value("GSM", "APN"), "интернет");
  ini.setValue("GSM", "User", "пользователь");
  ini.setValue("MQTT", "Port", "1883");
  EXPECT_EQ(Cp1251::decode(ini.toBytes()),
            QString("[GSM]\r\nAPN=интернет\r\nUser=пользователь\r\n[MQTT]\r\nPort=1883\r\n"));
}

TEST(IniFile, FailedSaveLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.ini");
  IniFile ini;
  ini.setValue("Main", "Top", "1");
  ASSERT_TRUE(ini.save(path));
  IniFile back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.value("Main", "Top"), "1");
  const QByteArray before = readTestFile(path);

  // A save over the file that cannot complete (a file-size limit, as a full disk would)
  // fails and keeps the old file as it was, with no partial file left beside it.
  ini.setValue("Main", "Title", QString(4096, QLatin1Char('x')));
  {
    const FileSizeLimit limit(1024);
    EXPECT_FALSE(ini.save(path));
  }
  EXPECT_EQ(readTestFile(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.ini"});

  EXPECT_FALSE(ini.save(dir.filePath("no/such/folder/a.ini")));
  EXPECT_FALSE(back.load(dir.filePath("missing.ini")));
  EXPECT_TRUE(back.sections().isEmpty());
}

// Whatever the program does not change goes back as it came: a file read and written again
// is the same file, and changing one value changes only the bytes of that value.
TEST(IniFile, UnchangedLinesComeBackByteForByte) {
  const QByteArray cyrillic = Cp1251::encode("/home/user/Данные");
  const struct {
    const char* name;
    QByteArray before;
    QByteArray after;  // with Main/Top set to 120
  } cases[] = {
      {"comments, free lines, blank lines, repeated key, no final line end",
       "; written by hand\r\nloose line\r\n\r\n[Main]\r\n; the window\r\nTop = 100 \r\nTop=7\r\n\r\n[Other]\r\nx=1",
       "; written by hand\r\nloose line\r\n\r\n[Main]\r\n; the window\r\nTop =120\r\nTop=7\r\n\r\n[Other]\r\nx=1"},
      {"UTF-8 byte order mark, LF", "\xEF\xBB\xBF[Main]\nTop=100\n", "\xEF\xBB\xBF[Main]\nTop=120\n"},
      {"mixed line ends", "[Main]\nTop=100\r\nLeft=1\n", "[Main]\nTop=120\r\nLeft=1\n"},
      {"a Windows-1251 line in a UTF-8 file", "[PrgSettings]\r\nDataFiles=" + cyrillic + "\r\n[Main]\r\nTop=100\r\n",
       "[PrgSettings]\r\nDataFiles=" + cyrillic + "\r\n[Main]\r\nTop=120\r\n"},
      {"UTF-16 LE with a byte order mark", utf16("[Main]\r\nTop=100\r\nName=Скважина\r\n", false, true),
       utf16("[Main]\r\nTop=120\r\nName=Скважина\r\n", false, true)},
      {"UTF-16 BE without a mark", utf16("[Main]\nTop=100\n", true, false), utf16("[Main]\nTop=120\n", true, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini;
    ini.loadFromBytes(c.before);
    EXPECT_EQ(ini.toBytes(), c.before);
    EXPECT_EQ(ini.readInteger("Main", "Top", -1), 100);
    ini.setValue("Main", "Top", "120");
    EXPECT_EQ(ini.toBytes(), c.after);
  }

  // The Windows-1251 line reads as the folder it names, and UTF-16 texts as written.
  IniFile windows;
  windows.loadFromBytes(cases[3].before);
  EXPECT_EQ(windows.value("PrgSettings", "DataFiles"), "/home/user/Данные");
  // Changed, such a line is written whole in UTF-8, key included, so that it reads back.
  const QByteArray windowsKey = "[Main]\r\n" + Cp1251::encode("Папка") + "=" + cyrillic + "\r\n";
  for (const QByteArray& before : {cases[3].before, windowsKey}) {
    IniFile ini;
    ini.loadFromBytes(before);
    const QString section = ini.sections().first();
    const QString key = ini.keys(section).first();
    ini.setValue(section, key, "/home/пользователь/данные 😀");
    IniFile again;
    again.loadFromBytes(ini.toBytes());
    EXPECT_EQ(again.value(section, key), "/home/пользователь/данные 😀") << key.toStdString();
  }
  IniFile wide;
  wide.loadFromBytes(cases[4].before);
  EXPECT_EQ(wide.value("Main", "Name"), "Скважина");
}

// New keys go after the last key of their section, ahead of the comments that lead into the
// next one, in the file's own encoding and line end; new sections go at the end.
TEST(IniFile, NewKeysJoinTheirSectionInTheFilesOwnForm) {
  IniFile ini;
  ini.loadFromBytes("[Main]\nTop=1\n; the radio\n\n[Settings]\nChannel=20");
  ini.setValue("Main", "Left", "2");
  ini.setValue("Settings", "Port", "3");
  ini.setValue("Graphic ", "Dots", "1");
  EXPECT_EQ(ini.toBytes(),
            "[Main]\nTop=1\nLeft=2\n; the radio\n\n[Settings]\nChannel=20\nPort=3\n[Graphic ]\nDots=1\n");

  IniFile wide;
  wide.loadFromBytes(utf16("[Main]\r\nTop=1\r\n", false, true));
  wide.setValue("Main", "Name", "Скважина");
  EXPECT_EQ(wide.toBytes(), utf16("[Main]\r\nTop=1\r\nName=Скважина\r\n", false, true));

  // Setting the value a key has leaves its line alone; removing a section takes its comments.
  IniFile same;
  same.loadFromBytes("[A]\r\nx= 1\r\n[B]\r\n; b\r\ny=2\r\n[C]\r\n");
  same.setValue("a", "X", " 1");
  same.removeSection("b");
  EXPECT_EQ(same.toBytes(), "[A]\r\nx= 1\r\n[C]\r\n");
}

// A file that is there but cannot be read is never taken for a missing one. Tests may run
// as root, for whom no permission bit stops a read, so a folder stands in the file's place.
TEST(IniFile, FileThatCannotBeReadIsNeverReplaced) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tundrabase.ini");
  ASSERT_TRUE(QDir().mkpath(path + "/inside"));
  IniFile ini;
  EXPECT_FALSE(ini.load(path));
  EXPECT_TRUE(ini.unreadable());
  ini.setValue("Main", "Top", "1");
  EXPECT_FALSE(ini.save(path));
  EXPECT_TRUE(QFileInfo(path + "/inside").isDir());

  // UTF-16 cut off in a character: a half character kept would shift every later line.
  const QString cut = dir.filePath("cut.ini");
  writeTestFile(cut, QByteArray("\xFE\xFF\0[\0M\0]\0\r\0\nT", 13));
  EXPECT_FALSE(ini.load(cut));
  EXPECT_TRUE(ini.unreadable());
  ini.setValue("Main", "Top", "1");
  EXPECT_FALSE(ini.save(cut));
  EXPECT_EQ(readTestFile(cut).size(), 13);
  // NUL bytes outside UTF-16: written back after the first one, the file would read as UTF-16.
  writeTestFile(cut, QByteArray("\0", 1));
  EXPECT_FALSE(ini.load(cut));
  EXPECT_TRUE(ini.unreadable());

  // A missing file is simply empty and is created by the save.
  const QString missing = dir.filePath("new.ini");
  EXPECT_FALSE(ini.load(missing));
  EXPECT_FALSE(ini.unreadable());
  ini.setValue("Main", "Top", "1");
  EXPECT_TRUE(ini.save(missing));
  EXPECT_EQ(readTestFile(missing), "[Main]\r\nTop=1\r\n");
}
