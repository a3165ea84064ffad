/*
 * Checks RfLoggerListFile, which reads and writes logger lists as text with one identifier per
 * line. AcceptedLine decides which lines count, Parse turns bytes into entries, and Load and Save
 * work on paths, reading fixtures and writing into a temporary folder. A failed save must leave
 * any earlier file untouched with no partial file beside it, and a failed load must leave the
 * caller's list as it was.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "radio/RfLoggerListFile.h"

namespace {
// An unreadable file gives an empty array, which the callers treat as a missing fixture.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ids(const RfLoggerArray& list) {
  QStringList out;
  for (const auto& l : list) out << l.LoggerId;
  return out;
}
}  // namespace

// After whitespace, tab and CR are trimmed, a line is kept only if it is a D, a model from 121 to
// 124, S and N in any case, and exactly five digits with nothing after; the accepted text keeps
// its original case.
TEST(RfLoggerListFile, AcceptsOnlyWellFormedIdentifiers) {
  struct Case {
    const char* line;
    const char* accepted;  // empty = skipped
  };
  const Case cases[] = {
      {"D123SN00001", "D123SN00001"},
      {" d121sn00001 ", "d121sn00001"},  // trimmed, case kept
      {"\tD124sN12345\r", "D124sN12345"},
      {"D122Sn00007", "D122Sn00007"},
      {"D125SN00001", ""},  // model code out of range
      {"D120SN00001", ""},
      {"D123SX00001", ""},
      {"X123SN00001", ""},
      {"D12XSN00001", ""},
      {"D123SN0000A", ""},
      {"D123SN-0001", ""},   // a sign is no digit: no radio address
      {"D123SN0001", ""},    // too short
      {"D123SN000012", ""},  // too long
      {"D123SN00001 x", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RfLoggerListFile::AcceptedLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.accepted)) << c.line;
}

// Rejected lines are dropped without error and repeated identifiers stay, and each entry starts at
// status 0 and selected.
TEST(RfLoggerListFile, ParseSkipsBadLinesSilentlyAndKeepsDuplicates) {
  const QByteArray bytes = readAll(fixturePath("lst/mixed-lines.lst"));
  ASSERT_FALSE(bytes.isEmpty());
  const RfLoggerArray list = RfLoggerListFile::Parse(std::string_view(bytes.constData(), bytes.size()));
  EXPECT_EQ(ids(list), (QStringList{"d121sn00001", "D123SN00001", "D123SN00001", "D122SN00002"}));
  for (const auto& l : list) {
    EXPECT_EQ(l.Status, 0);
    EXPECT_TRUE(l.Selected);
  }
}

// Load followed by Save must reproduce the fixture byte for byte, so the cleared selection flag
// must not change the written text.
TEST(RfLoggerListFile, RoundTripIsByteIdentical) {
  QTemporaryDir dir;
  const QString source = fixturePath("lst/four-loggers.lst");
  RfLoggerArray list;
  ASSERT_TRUE(RfLoggerListFile::Load(source, list));
  ASSERT_EQ(list.size(), 4u);
  list[1].Selected = false;  // every entry is written, selected or not
  const QString copy = dir.filePath("copy.lst");
  ASSERT_TRUE(RfLoggerListFile::Save(copy, list));
  EXPECT_EQ(readAll(copy), readAll(source));
}

// An empty list still creates a file of zero bytes, and loading it replaces a two-entry list with
// an empty one.
TEST(RfLoggerListFile, EmptyListWritesEmptyFileThatLoadsEmpty) {
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.lst");
  ASSERT_TRUE(RfLoggerListFile::Save(path, {}));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  RfLoggerArray list(2);
  ASSERT_TRUE(RfLoggerListFile::Load(path, list));
  EXPECT_TRUE(list.empty());
}

TEST(RfLoggerListFile, FailedLoadLeavesListAndFailedSaveLeavesFile) {
  QTemporaryDir dir;
  RfLoggerArray list(1);
  list[0].LoggerId = "D123SN00005";
  // Load reports failure for a missing file without touching the list.
  EXPECT_FALSE(RfLoggerListFile::Load(dir.filePath("missing.lst"), list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].LoggerId, "D123SN00005");

  // A file whose folder does not exist cannot be written.
  EXPECT_FALSE(RfLoggerListFile::Save(dir.filePath("no/such/folder/x.lst"), list));

  // A save that cannot complete (a file-size limit, as a full disk would) fails and keeps
  // the previous file as it was, with no partial file left beside it.
  const QString path = dir.filePath("kept.lst");
  // The first save of one entry fits. Forty entries serialize to more than the 64-byte limit,
  // which is checked first so the test cannot pass just because the data happened to fit.
  ASSERT_TRUE(RfLoggerListFile::Save(path, list));
  const QByteArray before = readAll(path);
  RfLoggerArray other(40);
  for (auto& logger : other) logger.LoggerId = "D122SN00001";
  ASSERT_GT(RfLoggerListFile::Serialize(other).size(), 64);
  {
    // The limit object lives only inside this block, so the read-back and the folder listing below
    // run without it.
    const FileSizeLimit limit(64);
    EXPECT_FALSE(RfLoggerListFile::Save(path, other));
  }
  EXPECT_EQ(readAll(path), before);
  // Only the kept file may remain, so any temporary file the failed save wrote must be gone.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.lst"});
}

// The file name is inserted in quotes exactly as given, whether a full path or a bare name.
TEST(RfLoggerListFile, MessagesQuoteTheFileName) {
  EXPECT_EQ(RfLoggerListFile::OpenFailedText("/tmp/a.lst"),
            QString::fromUtf8("\r\nНе удается открыть файл \"/tmp/a.lst\",      \r\n"
                              "поскольку он используется другим приложением."));
  EXPECT_EQ(RfLoggerListFile::SaveFailedText("b.lst"),
            QString::fromUtf8("\r\nНе удается сохранить файл \"b.lst\",      \r\n"
                              "поскольку он используется другим приложением."));
}
