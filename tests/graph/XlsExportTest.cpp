/*
 * Checks the spreadsheet export in two ways. Most tests compare the records that one sheet writes,
 * described as text, with an expected sequence. The last test reads a saved book with the Python
 * xlrd library. sheetOf, describeAll and xlsRecords come from the test support headers. The
 * sequences cover the headings, the cut at column 256, the pages that count as having data, and
 * what a separate reader sees in the written file.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "ChildProcess.h"
#include "DataFileSamples.h"
#include "FileSizeLimit.h"
#include "ManualClock.h"
#include "ScriptedFileChooser.h"
#include "TestSupport.h"
#include "XlsRecords.h"
#include "base/Clock.h"
#include "base/FileChooser.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"

using ::testing::ElementsAre;

namespace {

// Expected order: the sheet start and dimensions, the three row headings, the logger and string
// headings, the column widths, and the sensor numbers in rows 7 and 8. After that come each
// measurement's number, time and one value per sensor. The missing reading at 7,3 is written as a
// label with no text.
TEST(XlsExport, RecordSequenceForTwoSensorsAndThreeMeasurements) {
  const QByteArray book = sheetOf(DataPage::Radio, samples::twoSensorsThreeMeasurements(), 0, "D122SN00017");
  EXPECT_THAT(
      describeAll(book),
      ElementsAre("BOF", "DIMENSIONS", "LABEL 4,1 Nomer zamera:", "LABEL 5,1 Data, vremya:", "LABEL 6,1 Datchik:",
                  "LABEL 1,1 Logger TKL-1/100 RM \"D122SN00017\"", "LABEL 2,1 Termokosa # -5", "COLWIDTH 0..0 3328",
                  "COLWIDTH 1..4 4352", "LABEL 7,1 1",
                  "LABEL 8,1 2",  //
                  "INTEGER 4,2 1", "LABEL 5,2 05.03.2024 12:00:00", "NUMBER 7,2 21.5", "NUMBER 8,2 -0.01",
                  "INTEGER 4,3 2", "LABEL 5,3 05.03.2024 20:00:00", "LABEL 7,3 ", "NUMBER 8,3 0", "INTEGER 4,4 3",
                  "LABEL 5,4 06.03.2024 04:00:07", "NUMBER 7,4 -30", "NUMBER 8,4 123.45", "EOF"));
}

TEST(XlsExport, HeadingsLimitsAndPages) {
  MeasurementSet set;
  samples::addLogger(set, {6}, 300, 1);
  // With type 4 the sensor rows carry the named labels listed below instead of sensor numbers.
  set.TkType[0][0] = 4;
  set.Distance[0][0] = {0, 100, 200, 300, 400, 500};
  const auto records = xlsRecords(sheetOf(DataPage::Usb, set, 0, "D999SN00001"));
  QStringList labels;
  int lastColumn = 0, integers = 0;
  for (const auto& r : records) {
    // The texts of label records in column 1 are collected in the order written; integer records
    // are counted, and the highest column of integer and number records is tracked.
    if (r.number == 0x0004 && r.column() == 1) labels << r.text();
    if (r.number == 0x0002) ++integers;
    if (r.number == 0x0003 || r.number == 0x0002) lastColumn = std::max(lastColumn, r.column());
  }
  EXPECT_THAT(labels, ElementsAre("Nomer zamera:", "Data, vremya:", "Datchik:", "Logger  \"D999SN00001\"",
                                  "Termokosa # 10", "To, °C", "RH, %", "AH, g/m", "DP, °C", "Pa, mm", ""));
  // The expected counts show the sheet is cut at 255 measurement columns, however many
  // measurements the set holds.
  EXPECT_EQ(integers, 255);
  EXPECT_EQ(lastColumn, 256);  // column IV

  // The Settings page writes only the three row headings, even for a logger that has measurements.
  EXPECT_EQ(describeAll(sheetOf(DataPage::Settings, set, 0, "")),
            (QStringList{"BOF", "DIMENSIONS",
                         "LABEL 4,1 Nomer zamera:", "LABEL 5,1 Data, vremya:", "LABEL 6,1 Datchik:", "EOF"}));

  // Later strings write into the same cells.
  MeasurementSet two;
  // A second string is added; its only sensor at distance 700 is written into the same cell as the
  // first string's.
  samples::addLogger(two, {1, 1}, 1, 2);
  two.Distance[0][1] = {700};
  const QStringList d = describeAll(sheetOf(DataPage::Radio, two, 0, "D121SN00001"));
  // Both strings write their first sensor's label at 7,1, the first string's value first.
  EXPECT_EQ(d.filter(QRegularExpression("^LABEL 7,1 ")), (QStringList{"LABEL 7,1 -1", "LABEL 7,1 7"}));
}

TEST(XlsExport, DataChecks) {
  MeasurementSet set;
  samples::addLogger(set, {2}, 0, 1);
  EXPECT_TRUE(ExcelExport::HasExportData(DataPage::Radio, set, 0));
  // A Usb page has no data without a measurement, and string index 1 does not exist in this set.
  EXPECT_FALSE(ExcelExport::HasExportData(DataPage::Usb, set, 0));  // no measurement
  EXPECT_FALSE(ExcelExport::HasExportData(DataPage::Radio, set, 1));
  // The Settings page counts as having data even for an empty set.
  EXPECT_TRUE(ExcelExport::HasExportData(DataPage::Settings, MeasurementSet(), 0));
}

TEST(XlsExport, OpensInXlrd) {
  QString python;
  // The fixed path is tried first, then any python3 on the search path. A candidate is used only
  // if importing xlrd succeeds within 30 seconds.
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (candidate.isEmpty() || !QFile::exists(candidate)) continue;
    ChildProcess probe;
    probe.start(candidate, {"-c", "import xlrd"});
    if (probe.waitForFinished(30000) && probe.exitCode() == 0) {
      python = candidate;
      break;
    }
  }
  // The test is skipped, not failed, when no interpreter with xlrd is found.
  if (python.isEmpty()) GTEST_SKIP() << "python3 with xlrd not installed";

  QTemporaryDir dir;
  XlsWriter w;
  w.setFileName(dir.filePath("book.xls"));
  ExcelExport::WriteSheet(w, DataPage::Radio, samples::twoSensorsThreeMeasurements(), 0, "D122SN00017");
  // The book is ended before saving, and a failed save stops the test.
  w.end();
  ASSERT_TRUE(w.save());
  ChildProcess p;
  // The script opens the file with cp1251 as the text encoding and prints each row's cell values
  // joined by '|', so xlrd's view can be compared as plain text.
  p.start(python, {"-c",
                   "import sys, xlrd\n"
                   "s = xlrd.open_workbook(sys.argv[1], encoding_override='cp1251').sheet_by_index(0)\n"
                   "for r in range(s.nrows):\n"
                   "  print('|'.join(str(c.value) for c in s.row(r)))\n",
                   w.fileName()});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
  const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // xlrd gives numeric cells as floats such as 1.0 and empty cells as empty text. The logger,
  // string and blank rows therefore come before the rows of headings and readings.
  EXPECT_THAT(rows, ElementsAre("Logger TKL-1/100 RM \"D122SN00017\"|||", "Termokosa # -5|||", "|||",
                                "Nomer zamera:|1.0|2.0|3.0",
                                "Data, vremya:|05.03.2024 12:00:00|05.03.2024 20:00:00|06.03.2024 04:00:07",
                                "Datchik:|||", "1|21.5||-30.0", "2|-0.01|0.0|123.45"));
}

}  // namespace
