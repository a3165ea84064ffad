/*
 * Tests DataFileMerge. readInputs loads each named file into an Input carrying the date from its
 * first line; unsigned files are passed to an optional accept callback. merge joins the inputs
 * into one time-ordered set, where on equal times identical values count as repeats and differing
 * values count as conflicts. reportText describes the result, and write produces a signed file
 * that reads back the same. A file-list order that disagrees with the written dates must not
 * change the merged values.
 */
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileMergeFixture.h"
#include "DataFileSamples.h"
#include "ManualClock.h"
#include "TestSupport.h"
#include "data/DataFileMerge.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileWriter.h"

namespace {

TEST_F(DataFileMergeTest, OverlappingFilesGiveOneOrderedRecordNewestWinning) {
  const QDateTime january(QDate(2025, 7, 1), QTime(10, 0));
  const QDateTime february(QDate(2025, 8, 1), QTime(10, 0));
  // The newer file comes first on the list and was downloaded out of order; it overlaps the
  // older at 3:00 (same values) and 4:00 (a value differs).
  const QString newer = usbFile("b.tmd", oneString({{5, 50, 51}, {3, 30, 31}, {4, 40, 99}, {6, 60, 61}}), february);
  const QString older = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}, {3, 30, 31}, {4, 40, 41}}), january);

  std::vector<DataFileMerge::Input> inputs;
  QString error;
  // An empty callback is enough here because both files are signed.
  ASSERT_TRUE(DataFileMerge::readInputs({newer, older}, {}, inputs, error)) << error.toStdString();
  EXPECT_EQ(inputs[0].written, february);  // from line 1 of the file
  const DataFileMerge::Result r = DataFileMerge::merge(inputs);
  EXPECT_TRUE(r.usb);
  EXPECT_EQ(r.measurements, 6);
  EXPECT_EQ(r.duplicates, 1);
  EXPECT_EQ(r.conflicts, 1);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].taken, 4);
  // The later file, first on the list, gives 4 measurements. The earlier one adds only times 1 and
  // 2; its time 3 is a repeat and its time 4 a conflict. That makes 6 measurements in all.
  EXPECT_EQ(r.files[1].taken, 2);
  EXPECT_EQ(r.files[1].duplicates, 1);
  EXPECT_EQ(r.files[1].conflicts, 1);
  // Second-sensor values in time order 1 to 6; the conflict at 4 keeps 99 from the later-written
  // file.
  EXPECT_THAT(r.set.Temp[0][0][1], ::testing::ElementsAre(11, 21, 31, 99, 51, 61));
  EXPECT_TRUE(std::is_sorted(r.set.MeasTime[0][0].begin(), r.set.MeasTime[0][0].end()));
  EXPECT_THAT(DataFileMerge::reportText(r, "out.tmd").toStdString(),
              ::testing::HasSubstr("итого в out.tmd: замеров 6, повторов 1, расхождений 1"));

  // The merged file is signed and reads back the same.
  const QString out = dir.filePath("merged.tmd");
  ASSERT_TRUE(DataFileMerge::write(r, out, QDateTime(QDate(2025, 9, 1), QTime(8, 0))));
  const DataFileContent back = read(out);
  EXPECT_TRUE(back.usbFile);
  EXPECT_TRUE(back.signatureOk);
  EXPECT_EQ(back.damagedCount, 0);
  EXPECT_EQ(back.usbSet.Temp, r.set.Temp);
  EXPECT_EQ(back.usbSet.MeasTime[0][0].size(), 6u);

  // Given the other way round, the later file on the list is no longer the newer one: the
  // date on line 1 decides, so the result is the same.
  ASSERT_TRUE(DataFileMerge::readInputs({older, newer}, {}, inputs, error));
  // The later-written file's values still win, so the temperatures match the first merge.
  EXPECT_EQ(DataFileMerge::merge(inputs).set.Temp, r.set.Temp);
}

TEST_F(DataFileMergeTest, RadioFilesJoinLoggersAndStrings) {
  MeasurementSet first;
  RfLoggerArray firstLoggers;
  samples::example(first, firstLoggers);
  MeasurementSet second;
  samples::addLogger(second, {3}, 4, 2);  // another logger
  RfLoggerArray secondLoggers(1);
  secondLoggers[0].LoggerId = QStringLiteral("D123SN00018");
  const QDateTime written(QDate(2025, 9, 1), QTime(8, 0));
  const QString a = writeTestFile(dir.filePath("a.tmd"), DataFileWriter::radioBytes(first, firstLoggers, written));
  const QString b = writeTestFile(dir.filePath("b.tmd"), DataFileWriter::radioBytes(second, secondLoggers, written));
  std::vector<DataFileMerge::Input> inputs;
  QString error;
  // File a is given twice; its second copy adds only repeats, which is why duplicates is 2.
  ASSERT_TRUE(DataFileMerge::readInputs({a, b, a}, {}, inputs, error));
  const DataFileMerge::Result r = DataFileMerge::merge(inputs);
  EXPECT_FALSE(r.usb);
  ASSERT_EQ(r.loggers.size(), 2u);
  EXPECT_EQ(r.loggers[1].LoggerId, QStringLiteral("D123SN00018"));
  // The first file's measurements once plus the second file's 4.
  EXPECT_EQ(r.measurements, 2 + 4);
  EXPECT_EQ(r.duplicates, 2);  // the first file given twice
  // The second file's logger is appended after the first, so its data move from index 0 to index
  // 1.
  EXPECT_EQ(r.set.Distance[1], second.Distance[0]);
  EXPECT_EQ(r.set.Temp[1], second.Temp[0]);
}

TEST_F(DataFileMergeTest, UnsignedFileIsRefusedUnlessAccepted) {
  const QDateTime written(QDate(2025, 9, 1), QTime(8, 0));
  const QString good = usbFile("good.tmd", oneString({{1, 10, 11}}), written);
  QByteArray bytes = DataFileWriter::usbBytes(oneString({{2, 20, 21}}), QStringLiteral("D122SN00017"), written);
  bytes.replace("     20", "     29");  // an edited value
  const QString edited = writeTestFile(dir.filePath("edited.tmd"), bytes);

  std::vector<DataFileMerge::Input> inputs;
  QString error;
  QStringList asked;
  const auto refuse = [&asked](const QString& name) {
    asked << name;
    return false;
  };
  // The refusing callback is asked only about the edited file, and refusing it makes the whole
  // read fail.
  EXPECT_FALSE(DataFileMerge::readInputs({good, edited}, refuse, inputs, error));
  EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("нет электронной подписи"));
  EXPECT_EQ(asked, QStringList{edited});
  ASSERT_TRUE(DataFileMerge::readInputs(
      {good, edited}, [](const QString&) { return true; }, inputs, error));
  EXPECT_EQ(DataFileMerge::merge(inputs).measurements, 2);

  EXPECT_FALSE(DataFileMerge::readInputs({dir.filePath("missing.tmd")}, {}, inputs, error));
  // list.txt is never created, yet the error says the type is not supported, so the file type is
  // rejected before any open fails.
  EXPECT_FALSE(DataFileMerge::readInputs({dir.filePath("list.txt")}, {}, inputs, error));
  EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("не поддерживается"));
}

}  // namespace
