/*
 * Runs the export-xlsx command on data files built in memory and reads the workbooks back to check
 * their sheets, row counts and values. The first test writes two loggers and exports first all of
 * them, then only logger 1. Each workbook is read back through readXlsxBack as JSON holding sheets
 * and their rows. The test skips when that reader cannot run. The second test checks that bad
 * arguments exit with 2, that failures while running exit with 1, and that each names its cause on
 * stderr.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "data/DataFileWriter.h"

namespace {

/// Measurements on the sheets: rows below the header block.
int measurementRows(const QJsonObject& sheet) { return static_cast<int>(sheet["rows"].toArray().size()) - 6; }

// Logger 0 has two strings of 3 and 2 sensors with 300 measurements each, and logger 1 has one
// string of 4 sensors with 5 measurements.
TEST(ExportXlsxCli, WritesEveryLoggerOrTheOneAskedFor) {
  QTemporaryDir dir;
  MeasurementSet set;
  samples::addLogger(set, {3, 2}, 300, 1);
  samples::addLogger(set, {4}, 5, 2);
  RfLoggerArray loggers(2);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  loggers[0].Comment = QStringLiteral("Скважина 3");
  loggers[1].LoggerId = QStringLiteral("D124SN00018");
  const QString file =
      writeTestFile(dir.filePath("two.tmd"), DataFileWriter::radioBytes(set, loggers, samples::exampleWritten()));

  const QString all = dir.filePath("all.xlsx");
  const CliRun r = runCli({"export-xlsx", file, all});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out.trimmed(), all);
  const QString one = dir.filePath("one.xlsx");
  ASSERT_EQ(runCli({"export-xlsx", file, one, "--logger", "1"}).code, 0);

  QString error;
  const std::optional<QJsonObject> book = readXlsxBack(all, &error);
  // The export itself was already checked above, so only the reading back is skipped.
  if (!book) GTEST_SKIP() << "python3 with openpyxl not installed";
  const QJsonArray sheets = (*book)["sheets"].toArray();
  // There is one sheet per string: two for logger 0's strings and one for logger 1's, which the
  // row counts below match as 300, 300 and 5.
  ASSERT_EQ(sheets.size(), 3) << error.toStdString();
  // More than the 255 measurements the .xls form holds, every one of them.
  EXPECT_EQ(measurementRows(sheets[0].toObject()), 300);
  EXPECT_EQ(measurementRows(sheets[1].toObject()), 300);
  EXPECT_EQ(measurementRows(sheets[2].toObject()), 5);
  EXPECT_EQ(sheets[0].toObject()["rows"].toArray()[1].toArray()[1].toString(), QStringLiteral("Скважина 3"));
  // Rows 0–5 are the header block, so row 6 + 299 is the 300th measurement, and its first cell is
  // its number, 300.
  const QJsonArray last = sheets[0].toObject()["rows"].toArray()[6 + 299].toArray();
  EXPECT_EQ(last[0].toInt(), 300);
  // The set stores temperatures in hundredths of a degree, while the sheet holds degrees.
  EXPECT_DOUBLE_EQ(last[3].toObject()["number"].toDouble(), set.Temp[0][0][0][299] / 100.0);

  const std::optional<QJsonObject> single = readXlsxBack(one, &error);
  ASSERT_TRUE(single);
  ASSERT_EQ((*single)["sheets"].toArray().size(), 1) << error.toStdString();
  // Only logger 1's single string is exported, and its sheet name starts with that logger's
  // identifier followed by a space.
  EXPECT_TRUE((*single)["sheets"].toArray()[0].toObject()["name"].toString().startsWith("D124SN00018 "));
}

TEST(ExportXlsxCli, RefusesWhatItCannotWrite) {
  QTemporaryDir dir;
  const QString file = fixturePath(QStringLiteral("datafile/example.tmd"));
  // Code 2 marks a usage error found before any file is read, and code 1 marks a failure while
  // running. Each case's text must appear somewhere in stderr.
  const struct {
    QStringList args;
    int code;
    const char* says;
  } cases[] = {
      {{"export-xlsx", file}, 2, "два файла"},
      {{"export-xlsx", file, dir.filePath("a.xlsx"), "--logger"}, 2, "--logger"},
      {{"export-xlsx", file, dir.filePath("a.xlsx"), "--sheets"}, 2, "--sheets"},
      {{"export-xlsx", file, dir.filePath("a.xlsx"), "--logger", "3"}, 1, "нет логгера 3"},
      {{"export-xlsx", dir.filePath("missing.tmd"), dir.filePath("a.xlsx")}, 1, "Файл не найден"},
      {{"export-xlsx", file, dir.filePath("no/folder/a.xlsx")}, 1, "Не удалось записать файл"},
  };
  for (const auto& c : cases) {
    const CliRun r = runCli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
  }
}

}  // namespace
