#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "ManualClock.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "data/DataFileMerge.h"
#include "data/DataFileParser.h"
#include "data/DataFileReader.h"
#include "data/DataFileWriter.h"

namespace {

using samples::at;

// One logger with one string of two sensors; each row: hour of 1 June 2025, two values.
MeasurementSet oneString(const std::vector<std::array<int, 3>>& rows) {
  MeasurementSet set;
  set.reset(1);
  set.TkSn[0][0] = 42;
  set.TkType[0][0] = 1;
  set.Distance[0][0] = {0, 100};
  set.Temp[0][0].resize(2);
  for (const auto& r : rows) {
    const int16_t v[] = {static_cast<int16_t>(r[1]), static_cast<int16_t>(r[2])};
    set.appendMeasurement(0, 0, at(2025, 6, 1, r[0], 0, 0), 360, v);
  }
  return set;
}

class DataFileMergeTest : public ::testing::Test {
 protected:
  QString usbFile(const QString& name, const MeasurementSet& set, const QDateTime& written) {
    return writeTestFile(dir.filePath(name), DataFileWriter::usbBytes(set, QStringLiteral("D122SN00017"), written));
  }
  DataFileContent read(const QString& name) {
    DataFileContent c;
    QString reason;
    EXPECT_TRUE(DataFileReader(2000).readFile(name, c, reason)) << reason.toStdString();
    return c;
  }
  QTemporaryDir dir;
};

TEST_F(DataFileMergeTest, OverlappingFilesGiveOneOrderedRecordNewestWinning) {
  const QDateTime january(QDate(2025, 7, 1), QTime(10, 0));
  const QDateTime february(QDate(2025, 8, 1), QTime(10, 0));
  // The newer file comes first on the list and was downloaded out of order; it overlaps the
  // older at 3:00 (same values) and 4:00 (a value differs).
  const QString newer = usbFile("b.tmd", oneString({{5, 50, 51}, {3, 30, 31}, {4, 40, 99}, {6, 60, 61}}), february);
  const QString older = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}, {3, 30, 31}, {4, 40, 41}}), january);

  std::vector<DataFileMerge::Input> inputs;
  QString error;
  ASSERT_TRUE(DataFileMerge::readInputs({newer, older}, {}, inputs, error)) << error.toStdString();
  EXPECT_EQ(inputs[0].written, february);  // from line 1 of the file
  const DataFileMerge::Result r = DataFileMerge::merge(inputs);
  EXPECT_TRUE(r.usb);
  EXPECT_EQ(r.measurements, 6);
  EXPECT_EQ(r.duplicates, 1);
  EXPECT_EQ(r.conflicts, 1);
  ASSERT_EQ(r.files.size(), 2u);
  EXPECT_EQ(r.files[0].taken, 4);
  EXPECT_EQ(r.files[1].taken, 2);
  EXPECT_EQ(r.files[1].duplicates, 1);
  EXPECT_EQ(r.files[1].conflicts, 1);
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
  ASSERT_TRUE(DataFileMerge::readInputs({a, b, a}, {}, inputs, error));
  const DataFileMerge::Result r = DataFileMerge::merge(inputs);
  EXPECT_FALSE(r.usb);
  ASSERT_EQ(r.loggers.size(), 2u);
  EXPECT_EQ(r.loggers[1].LoggerId, QStringLiteral("D123SN00018"));
  EXPECT_EQ(r.measurements, 2 + 4);
  EXPECT_EQ(r.duplicates, 2);  // the first file given twice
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
  EXPECT_FALSE(DataFileMerge::readInputs({good, edited}, refuse, inputs, error));
  EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("нет электронной подписи"));
  EXPECT_EQ(asked, QStringList{edited});
  ASSERT_TRUE(DataFileMerge::readInputs(
      {good, edited}, [](const QString&) { return true; }, inputs, error));
  EXPECT_EQ(DataFileMerge::merge(inputs).measurements, 2);

  EXPECT_FALSE(DataFileMerge::readInputs({dir.filePath("missing.tmd")}, {}, inputs, error));
  EXPECT_FALSE(DataFileMerge::readInputs({dir.filePath("list.txt")}, {}, inputs, error));
  EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("не поддерживается"));
}

TEST_F(DataFileMergeTest, MenuCommandAsksChoosesAndReports) {
  const QDateTime written(QDate(2025, 9, 1), QTime(8, 0));
  const QString a = usbFile("a.tmd", oneString({{1, 10, 11}, {2, 20, 21}}), written);
  QByteArray bytes = DataFileWriter::usbBytes(oneString({{2, 20, 21}, {3, 30, 31}}), "D122SN00017", written);
  bytes.replace("     31", "     39");
  const QString b = writeTestFile(dir.filePath("b.tmd"), bytes);
  ScriptedFileChooser chooser;
  RecordingPrompt prompt;
  ManualClock clock(QDateTime(QDate(2025, 9, 2), QTime(9, 0)));

  chooser.answer(a);  // one file is not a merge
  EXPECT_FALSE(DataFileMerge::ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_THAT(prompt.texts().last().toStdString(), ::testing::HasSubstr("не меньше двух"));

  chooser.answer(a + "\n" + b);
  chooser.answer(dir.filePath("station.txt"));  // the extension becomes .tmd
  prompt.clear();
  prompt.answerNext(true);  // take the unsigned file all the same
  ASSERT_TRUE(DataFileMerge::ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  ASSERT_EQ(prompt.boxes().size(), 2u);
  EXPECT_EQ(prompt.boxes()[0].kind, UserPrompt::Kind::WarningQuestion);
  EXPECT_THAT(prompt.boxes()[0].text.toStdString(), ::testing::HasSubstr("b.tmd"));
  EXPECT_EQ(prompt.boxes()[1].kind, UserPrompt::Kind::Information);
  EXPECT_THAT(prompt.boxes()[1].text.toStdString(), ::testing::HasSubstr("замеров 3, повторов 1"));
  const DataFileContent merged = read(dir.filePath("station.tmd"));
  EXPECT_TRUE(merged.signatureOk);
  EXPECT_EQ(merged.usbSet.MeasTime[0][0].size(), 3u);

  // Declining the unsigned file stops before anything is written; so does declining the
  // replacement of an existing file.
  chooser.answer(a + "\n" + b);
  prompt.clear();
  prompt.answerNext(false);
  EXPECT_FALSE(DataFileMerge::ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_EQ(prompt.boxes().back().kind, UserPrompt::Kind::Error);
  chooser.answer(a + "\n" + a);
  chooser.answer(dir.filePath("station.tmd"));
  prompt.clear();
  prompt.answerNext(false);
  EXPECT_FALSE(DataFileMerge::ActionMergeDataFiles(chooser, prompt, clock, dir.path()));
  EXPECT_THAT(prompt.texts().last().toStdString(), ::testing::HasSubstr("уже существует"));
  EXPECT_EQ(read(dir.filePath("station.tmd")).usbSet.MeasTime[0][0].size(), 3u);
}

}  // namespace
