/*
 * Imports generated downloads into a scratch archive of each kind through ArchiveImport and reads
 * them back with ArchiveExtract and ArchiveCatalog. Repeats must be counted but not stored twice,
 * and the extracted record must equal DataFileMerge of the same files. A differing value becomes a
 * conflict and the stored value stays. Refused files write nothing unless accepted. A version 1
 * schema is migrated on open, while a newer one is refused.
 */
#include <QFile>
#include <QSqlQuery>

#include <gmock/gmock.h>

#include "ArchiveFixture.h"
#include "archive/ArchiveCatalog.h"
#include "archive/ArchiveExtract.h"
#include "archive/ArchiveImport.h"
#include "data/DataFileMerge.h"
#include "data/DataFileWriter.h"

namespace {

using ::testing::HasSubstr;

const QDateTime kJuly(QDate(2025, 7, 1), QTime(10, 0));
const QDateTime kAugust(QDate(2025, 8, 1), QTime(10, 0));

TEST_P(ArchiveTest, ImportingTwiceAddsNothingAndTheExportIsTheMergeOfTheFiles) {
  // Two downloads of one logger overlapping at 3:00 and 4:00 with the same values, and a
  // radio file of two loggers (one of them the same logger, by radio).
  const QString a = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}, {3, 30, 31}, {4, 40, 41}}), kJuly);
  // Each triple is an hour and two sensor values. Hours 3 and 4 match a exactly, so b adds only
  // hours 5 and 9 and repeats 2.
  const QString b = usbFile("b.tmd", oneString({{3, 30, 31}, {4, 40, 41}, {5, 50, -27300}, {9, 90, 91}}), kAugust);
  Archive archive;
  if (!open(archive)) return;
  ArchiveImport import(archive);
  ArchiveImportReport r = import.importFile(a, false);
  EXPECT_EQ(r.line(), a + QStringLiteral(": новых 4, повторов 0, расхождений 0"));
  r = import.importFile(b, false);
  EXPECT_EQ(r.line(), b + QStringLiteral(": новых 2, повторов 2, расхождений 0"));
  for (const QString& again : {a, b}) {
    // Importing either whole file again adds nothing and finds no conflict.
    r = import.importFile(again, false);
    EXPECT_FALSE(r.refused) << r.reason.toStdString();
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.conflicts, 0);
  }
  EXPECT_EQ(number(archive, "SELECT count(*) FROM measurements"), 6);
  // Every one of the four import runs is recorded, repeats included, but only two distinct file
  // hashes exist.
  EXPECT_EQ(number(archive, "SELECT count(*) FROM imports"), 4);
  EXPECT_EQ(number(archive, "SELECT count(DISTINCT sha256) FROM imports"), 2);

  // The archive's record is the merge of the files, byte for byte (but for line 1's date).
  DataFileMerge::Result fromArchive;
  QString error;
  // A key with only the logger set, the other fields empty, loads the whole record.
  ASSERT_TRUE(ArchiveExtract::load(archive, {QStringLiteral("D122SN00017"), {}, {}, {}, {}}, fromArchive, &error))
      << error.toStdString();
  std::vector<DataFileMerge::Input> inputs;
  ASSERT_TRUE(DataFileMerge::readInputs({a, b}, {}, inputs, error));
  const DataFileMerge::Result merged = DataFileMerge::merge(inputs);
  EXPECT_TRUE(fromArchive.usb);
  EXPECT_EQ(fromArchive.measurements, 6);
  // Both sides are written with the same header time, so the bytes can be compared in full.
  EXPECT_EQ(DataFileWriter::usbBytes(fromArchive.set, QStringLiteral("D122SN00017"), kAugust),
            DataFileWriter::usbBytes(merged.set, QStringLiteral("D122SN00017"), kAugust));

  // A period and a string choose.
  const int64_t from = ArchiveImport::secondsOf(samples::at(2025, 6, 1, 3, 0, 0));
  const int64_t to = ArchiveImport::secondsOf(samples::at(2025, 6, 1, 5, 0, 0));
  // String 42 from 3:00 to 5:00 gives sensor 1's values at hours 3, 4 and 5, so both ends are
  // included.
  ASSERT_TRUE(ArchiveExtract::load(archive, {QStringLiteral("D122SN00017"), 42, from, to, {}}, fromArchive, &error));
  EXPECT_THAT(fromArchive.set.Temp[0][0][1], ::testing::ElementsAre(31, 41, -27300));
  // An unknown string or logger makes load fail, with a message naming it.
  EXPECT_FALSE(ArchiveExtract::load(archive, {QStringLiteral("D122SN00017"), 7, {}, {}, {}}, fromArchive, &error));
  EXPECT_THAT(error.toStdString(), HasSubstr("нет термокосы 7"));
  EXPECT_FALSE(ArchiveExtract::load(archive, {QStringLiteral("D999SN00001"), {}, {}, {}, {}}, fromArchive, &error));
  EXPECT_THAT(error.toStdString(), HasSubstr("нет логгера D999SN00001"));
}

TEST_P(ArchiveTest, AConflictIsKeptOutCountedAndListedNeverOverwriting) {
  const QString a = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}}), kJuly);
  // b repeats hour 2 with sensor 1 changed from 21 to 99: a conflict, not a repeat.
  const QString b = usbFile("b.tmd", oneString({{2, 20, 99}, {3, 30, 31}}), kAugust);
  Archive archive;
  if (!open(archive)) return;
  ArchiveImport import(archive);
  import.importFile(a, false);
  const ArchiveImportReport r = import.importFile(b, false);
  EXPECT_EQ(r.line(), b + QStringLiteral(": новых 1, повторов 0, расхождений 1"));
  EXPECT_EQ(r.conflictLines(),
            QStringLiteral("  расхождение: D122SN00017, термокоса 42, 2025-06-01T02:00:00 (оставлен замер архива)\n"));
  DataFileMerge::Result got;
  QString error;
  ASSERT_TRUE(ArchiveExtract::load(archive, {QStringLiteral("D122SN00017"), {}, {}, {}, {}}, got, &error));
  // Sensor 1 still reads 21 at hour 2: the archive keeps the value it had first.
  EXPECT_THAT(got.set.Temp[0][0][1], ::testing::ElementsAre(11, 21, 31));
  EXPECT_EQ(number(archive, "SELECT count(*) FROM conflicts"), 1);
}

TEST_P(ArchiveTest, ARefusedFileWritesNothing) {
  QByteArray unsignedBytes = DataFileWriter::usbBytes(oneString({{1, 10, 11}}), QStringLiteral("D122SN00017"), kJuly);
  // The replacement keeps the field width, so the file still reads as data and only the signature
  // check fails.
  unsignedBytes.replace("     10     11", "     12     11");  // a changed value breaks the signature
  const QString broken = writeTestFile(dir.filePath("broken.tmd"), unsignedBytes);
  const QString notData = writeTestFile(dir.filePath("notes.tmd"), "hello\r\nworld\r\n");
  const struct {
    QString file;
    const char* reason;
  } cases[] = {
      {broken, "нет электронной подписи"},
      {notData, "это не файл данных"},
      {dir.filePath("missing.tmd"), "не открывается"},
      {dir.filePath("table.csv"), "не файл данных (*.tmd)"},
  };
  Archive archive;
  if (!open(archive)) return;
  ArchiveImport import(archive);
  for (const auto& c : cases) {
    const ArchiveImportReport r = import.importFile(c.file, false);
    EXPECT_TRUE(r.refused) << c.file.toStdString();
    EXPECT_THAT(r.line().toStdString(), HasSubstr(c.reason));
    EXPECT_THAT(r.line().toStdString(), HasSubstr("не импортирован"));
  }
  // None of the four refused files leaves an import row or a logger.
  EXPECT_EQ(number(archive, "SELECT count(*) FROM imports"), 0);
  EXPECT_EQ(number(archive, "SELECT count(*) FROM loggers"), 0);

  // Accepted, it goes in, and the import records why.
  const ArchiveImportReport r = import.importFile(broken, true);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.added, 1);
  QSqlQuery q(archive.db());
  ASSERT_TRUE(q.exec("SELECT signature, sha256, imported_by FROM imports") && q.next());
  EXPECT_THAT(q.value(0).toString().toStdString(), HasSubstr("принят: нет электронной подписи"));
  // 64 characters: a SHA-256 digest in hex.
  EXPECT_EQ(q.value(1).toString().size(), 64);
  EXPECT_THAT(q.value(2).toString().toStdString(), HasSubstr("@"));
}

TEST_P(ArchiveTest, AnOlderArchiveIsMigratedANewerOneRefused) {
  {
    // A version 1 archive, as the first program left it: measurements, no spans.
    Archive old;
    QString error;
    if (!scratch.ready()) return;
    // Opens with schema version 1 given explicitly, creating the old layout that the later open
    // must migrate.
    ASSERT_TRUE(old.open(scratch.parsed(), 1, &error)) << error.toStdString();
    for (const char* sql :
         {"INSERT INTO loggers (id) VALUES ('D122SN00017')",
          "INSERT INTO strings (logger_id, serial, type, positions) VALUES ('D122SN00017', 42, 1, '0,100')",
          "INSERT INTO imports (file_name, sha256, imported_at, imported_by, signature) VALUES ('a', 'x', 't', 'u', "
          "'s')"})
      ASSERT_TRUE(old.exec(sql, &error)) << error.toStdString();
    QSqlQuery q(old.db());
    q.prepare("INSERT INTO measurements (string_id, t, battery, vals, import_id) VALUES (1, ?, 360, ?, 1)");
    // Hourly, with one day missing.
    for (int64_t h : {0, 1, 2, 3, 28, 29}) {
      q.addBindValue(qlonglong(1750000000 + h * 3600));
      q.addBindValue(QByteArray("\x0a\x00\x0b\x00", 4));
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
  }
  Archive archive;
  if (!open(archive)) return;
  // foundVersion reports the schema version the archive held before the open migrated it.
  EXPECT_EQ(archive.foundVersion(), 1);
  QString error;
  const auto catalog = ArchiveCatalog::read(archive, &error);
  ASSERT_TRUE(catalog) << error.toStdString();
  ASSERT_EQ(catalog->loggers.size(), 1u);
  const StringSpan& span = catalog->loggers[0].strings.at(0).span;
  EXPECT_EQ(span.count, 6);
  EXPECT_EQ(span.period, 3600);
  ASSERT_EQ(span.gaps.size(), 1u);
  EXPECT_EQ(span.gaps[0].to - span.gaps[0].from, 25 * 3600);

  // Setting the stored schema version to 99 makes the archive look newer than the program, so the
  // next open must refuse it.
  ASSERT_TRUE(archive.exec("UPDATE archive_meta SET value = '99' WHERE key = 'schema_version'", &error));
  archive.close();
  Archive newer;
  EXPECT_FALSE(newer.open(scratch.parsed(), &error));
  EXPECT_THAT(error.toStdString(), HasSubstr("записан более новой версией программы (схема 99"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveTest, ::testing::Values(ArchiveKind::Sqlite, ArchiveKind::Postgresql),
                         ArchiveKindName);

}  // namespace
