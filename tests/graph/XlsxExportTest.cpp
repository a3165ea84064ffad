/*
 * Writes xlsx workbooks from sample measurement sets and reads them back through independent
 * readers: openpyxl through readXlsxBack, and a headless office converter that produces CSV. The
 * fixture sets a Russian default locale, so headings carry decimal commas, and puts the C locale
 * back afterwards. expectEveryMeasurement walks loggers, their strings and the sheets together. It
 * checks sheet names with part suffixes, header cells, and each row's number, date, battery and
 * sensor values. Other tests cover long strings spread over several sheets, keeping the earlier
 * file when a save fails, and the rules for sheet names and headings.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gmock/gmock.h>

#include "ChildProcess.h"
#include "DataFileSamples.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "XlsxReadBack.h"
#include "data/DayCount.h"
#include "graph/XlsxExport.h"

namespace {

class XlsxExportTest : public ::testing::Test {
 protected:
  // Headings such as "-0,99 м" depend on the locale, so every test runs under ru_RU. TearDown
  // restores the C locale so later tests see the default.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  /// The workbook as openpyxl reads it; skips the test when openpyxl is missing.
  QJsonObject readBack(const QString& fileName) {
    QString error;
    const std::optional<QJsonObject> book = readXlsxBack(fileName, &error);
    // No value means openpyxl could not be run. The empty object returned here tells the caller to
    // skip the test.
    if (!book) return {};
    // A value that is present but empty means the reader ran and failed. That counts as a test
    // failure, not a skip, and the reader's error text is shown.
    EXPECT_FALSE(book->isEmpty()) << error.toStdString();
    return *book;
  }

  /// Checks that the sheets hold every measurement of the loggers, in order, as the layout
  /// says; rowsPerSheet as the workbook was written with.
  void expectEveryMeasurement(const QJsonArray& sheets, const MeasurementSet& set,
                              const std::vector<XlsxExport::Logger>& loggers, int rowsPerSheet) {
    // next indexes sheets across all loggers. Sheets follow logger order, then string order, then
    // part order. At the end next must equal the sheet count, so no extra sheet can slip through.
    int next = 0;
    for (const XlsxExport::Logger& l : loggers) {
      for (int k = 0; k < set.tkCount(l.index); ++k) {
        const auto tk = static_cast<size_t>(k);
        const auto& distances = set.Distance[l.index][tk];
        const int count = set.measurementCount(l.index, k);
        const QString base = XlsxExport::sheetName(l.id, set.TkSn[l.index][tk]);
        int m = 0;
        // The loop runs at least once, because of part == 1, so a string with no measurements
        // still has one header-only sheet. For example, 23 measurements at 10 data rows per sheet
        // give parts 1, 2 and 3 holding 10, 10 and 3 rows.
        for (int part = 1; m < count || part == 1; ++part) {
          SCOPED_TRACE(testing::Message() << "logger " << l.index << " string " << k << " part " << part);
          ASSERT_LT(next, sheets.size());
          const QJsonObject sheet = sheets[next++].toObject();
          // Continuation sheets carry " (2)", " (3)" and so on after the base name.
          EXPECT_EQ(sheet["name"].toString(), part == 1 ? base : base + QStringLiteral(" (%1)").arg(part));
          // Freezing at A7 keeps rows 1 to 6 in view; these hold the heading cells checked below.
          EXPECT_EQ(sheet["freeze"].toString(), "A7");
          const QJsonArray rows = sheet["rows"].toArray();
          const auto cell = [&rows](int row, int column) { return rows.at(row).toArray().at(column); };
          EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("Логгер"));
          EXPECT_EQ(cell(0, 1).toString(), l.id);
          EXPECT_EQ(cell(1, 0).toString(), QStringLiteral("Комментарий"));
          EXPECT_EQ(cell(1, 1).toString(), l.comment);
          // The serial passes through uint16_t and is zero-padded to five digits, so a stored -7
          // shows as 65529.
          EXPECT_EQ(cell(2, 1).toString(),
                    QStringLiteral("%1").arg(static_cast<uint16_t>(set.TkSn[l.index][tk]), 5, 10, QLatin1Char('0')));
          EXPECT_EQ(cell(3, 1).toInt(-1), set.TkType[l.index][tk]);
          EXPECT_EQ(cell(5, 1).toString(), QStringLiteral("Дата, время"));
          for (size_t s = 0; s < distances.size(); ++s)
            EXPECT_EQ(cell(5, 3 + static_cast<int>(s)).toString(),
                      XlsxExport::sensorHeading(distances, s, set.TkType[l.index][tk]));
          // rowsHere is what is left of the string, but no more than the data rows a sheet holds.
          // std::max keeps the expected row count from going below the header.
          const int rowsHere = std::min(count - m, rowsPerSheet - XlsxExport::HeaderRows);
          ASSERT_EQ(rows.size(), XlsxExport::HeaderRows + std::max(rowsHere, 0));
          for (int r = 0; r < rowsHere; ++r, ++m) {
            const auto mi = static_cast<size_t>(m);
            const int row = XlsxExport::HeaderRows + r;
            // Column A numbers measurements from 1 across all parts, so a continuation sheet goes
            // on from where the previous one stopped.
            ASSERT_EQ(cell(row, 0).toInt(-1), m + 1);
            const QJsonObject date = cell(row, 1).toObject();
            // Only the first 19 characters are compared, which is the ISO date and time down to
            // the seconds.
            EXPECT_EQ(date["date"].toString().left(19), IsoTimeText(set.MeasTime[l.index][tk][mi])) << "row " << row;
            EXPECT_EQ(date["format"].toString(), "dd.mm.yyyy hh:mm:ss");
            // Battery voltage and temperatures are stored in hundredths, so the cell holds the
            // value divided by 100.
            EXPECT_DOUBLE_EQ(cell(row, 2).toObject()["number"].toDouble(), set.BatteryVoltage[l.index][tk][mi] / 100.0);
            for (size_t s = 0; s < distances.size(); ++s) {
              const int16_t v = set.Temp[l.index][tk][s][mi];
              const QJsonValue got = cell(row, 3 + static_cast<int>(s));
              // A NoTempValue reading leaves the cell empty, and it reads back as null rather than
              // as a number.
              if (v == NoTempValue) {
                EXPECT_TRUE(got.isNull()) << "row " << row << " sensor " << s;
              } else {
                EXPECT_DOUBLE_EQ(got.toObject()["number"].toDouble(), v / 100.0) << "row " << row << " sensor " << s;
                EXPECT_EQ(got.toObject()["format"].toString(), "0.00");
              }
            }
          }
        }
      }
    }
    EXPECT_EQ(next, sheets.size());
  }

  // Each test writes into its own temporary directory, which is removed together with the fixture.
  QTemporaryDir dir;
};

TEST_F(XlsxExportTest, EveryMeasurementReadsBackInAnotherReader) {
  MeasurementSet set;
  samples::addLogger(set, {3, 2}, 40, 1);
  samples::addLogger(set, {2, 1, 1, 1, 5}, 25, 2);  // the fifth string is a type-4 probe
  set.TkSn[1][1] = -7;                              // shown as the data file writes it
  // The first comment holds a comma and guillemets, so it checks that text passes through
  // unchanged. The second logger's comment is empty.
  const std::vector<XlsxExport::Logger> loggers = {{0, "D122SN00017", "Скважина 3, «север»"}, {1, "D124SN00018", ""}};
  const QString name = dir.filePath("book.xlsx");
  QString error;
  ASSERT_TRUE(XlsxExport::save(name, set, loggers, &error)) << error.toStdString();
  // After a successful save only the workbook is in the directory, and no hidden or temporary file
  // is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});

  const QJsonObject book = readBack(name);
  if (book.isEmpty()) GTEST_SKIP() << "python3 with openpyxl not installed";
  expectEveryMeasurement(book["sheets"].toArray(), set, loggers, XlsxExport::MaxRows);
  // With one sheet per string at MaxRows, sheets 0 and 1 belong to logger 0 and sheets 2 to 6 to
  // logger 1. Index 6 is therefore the fifth string, the probe. Row 5 is its heading row, and
  // column 4 is the heading of its second sensor.
  const QJsonArray probe = book["sheets"].toArray()[6].toObject()["rows"].toArray()[5].toArray();
  EXPECT_EQ(probe[4].toString(), QStringLiteral("To, °C"));  // codes -98, -48, …: kinds -1, 0, …
  // This is the first sensor heading of logger 0, written with the locale's decimal comma.
  EXPECT_EQ(book["sheets"].toArray()[0].toObject()["rows"].toArray()[5].toArray()[3].toString(),
            QStringLiteral("-0,99 м"));
}

// A spreadsheet program converts the workbook headless to one CSV table per sheet: every
// measurement is there with its date, battery and values, and a missing value stays empty.
TEST_F(XlsxExportTest, LibreOfficeOpensEveryMeasurement) {
  // The test needs the soffice executable on PATH and is skipped without it.
  const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (office.isEmpty()) GTEST_SKIP() << "LibreOffice not installed";
  MeasurementSet set;
  samples::addLogger(set, {3, 2}, 30, 1);
  const std::vector<XlsxExport::Logger> loggers = {{0, "D122SN00017", "Скважина 3"}};
  const QString name = dir.filePath("book.xlsx");
  ASSERT_TRUE(XlsxExport::save(name, set, loggers));

  // Comma-separated, UTF-8, raw values rather than as formatted, every sheet to a file of its own.
  ChildProcess convert;
  // A separate user profile inside the temporary directory keeps the conversion away from the
  // user's own profile. The converted files land in the same directory.
  convert.start(
      office,
      {"--headless", "-env:UserInstallation=" + QUrl::fromLocalFile(dir.filePath("profile")).toString(), "--convert-to",
       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir", dir.path(), name});
  // Waits up to two minutes for the converter to finish, then requires a zero exit code and shows
  // its error output otherwise.
  ASSERT_TRUE(convert.waitForFinished(120000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().constData();

  for (int k = 0; k < set.tkCount(0); ++k) {
    const auto tk = static_cast<size_t>(k);
    const QString sheet = XlsxExport::sheetName(loggers[0].id, set.TkSn[0][tk]);
    SCOPED_TRACE(sheet.toStdString());
    const QStringList lines =
        QString::fromUtf8(readTestFile(dir.filePath("book-" + sheet + ".csv"))).split('\n', Qt::SkipEmptyParts);
    const int count = set.measurementCount(0, k);
    // Every string fits on one sheet here, so each file holds the header rows plus one line per
    // measurement.
    ASSERT_EQ(lines.size(), XlsxExport::HeaderRows + count);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Логгер,D122SN00017")));
    for (int m = 0; m < count; ++m) {
      const auto mi = static_cast<size_t>(m);
      // trimmed() drops a trailing carriage return. Splitting on commas works only because values
      // are written raw with a decimal point; a decimal comma would split a cell in two and fail
      // the size check below.
      const QStringList cells = lines[XlsxExport::HeaderRows + m].trimmed().split(',');
      // The row has number, date and battery, then one column per sensor of the string.
      ASSERT_EQ(cells.size(), 3 + static_cast<int>(set.Temp[0][tk].size())) << "row " << m;
      EXPECT_EQ(cells[0].toInt(), m + 1);
      // The date as the spreadsheet's own default form writes it, day or month first.
      const QDateTime expected = QDateTime::fromString(IsoTimeText(set.MeasTime[0][tk][mi]), Qt::ISODate);
      // Either of the two usual date orders is accepted, because the converter's default date form
      // is not fixed by the test.
      const bool dateMatches = QDateTime::fromString(cells[1], QStringLiteral("MM/dd/yyyy HH:mm:ss")) == expected ||
                               QDateTime::fromString(cells[1], QStringLiteral("dd.MM.yyyy HH:mm:ss")) == expected;
      EXPECT_TRUE(dateMatches) << cells[1].toStdString();
      EXPECT_DOUBLE_EQ(cells[2].toDouble(), set.BatteryVoltage[0][tk][mi] / 100.0);
      for (size_t s = 0; s < set.Temp[0][tk].size(); ++s) {
        const int16_t v = set.Temp[0][tk][s][mi];
        const QString& got = cells[3 + static_cast<int>(s)];
        // A missing reading must come out as an empty field, not as zero.
        if (v == NoTempValue)
          EXPECT_TRUE(got.isEmpty()) << "row " << m << " sensor " << s;
        else
          EXPECT_DOUBLE_EQ(got.toDouble(), v / 100.0) << "row " << m << " sensor " << s;
      }
    }
  }
}

// A string longer than a sheet goes on over further sheets; none of it is left out.
TEST_F(XlsxExportTest, AStringLongerThanASheetGoesOnOverFurtherSheets) {
  MeasurementSet set;
  // The first string has 23 measurements and the second logger's string has none. At 10 data rows
  // per sheet that gives 3 sheets plus 1 sheet, 4 in all.
  samples::addLogger(set, {2}, 23, 3);
  samples::addLogger(set, {1}, 0, 4);  // a string without measurements still gets its sheet
  const std::vector<XlsxExport::Logger> loggers = {{0, "D121SN00033", ""}, {1, "D121SN00034", ""}};
  const QString name = dir.filePath("long.xlsx");
  // rowsPerSheet counts the header rows too, which leaves exactly 10 data rows on each sheet.
  const int rowsPerSheet = XlsxExport::HeaderRows + 10;
  ASSERT_TRUE(XlsxExport::save(name, set, loggers, nullptr, rowsPerSheet));
  const QJsonObject book = readBack(name);
  if (book.isEmpty()) GTEST_SKIP() << "python3 with openpyxl not installed";
  EXPECT_EQ(book["sheets"].toArray().size(), 4);
  expectEveryMeasurement(book["sheets"].toArray(), set, loggers, rowsPerSheet);
}

TEST_F(XlsxExportTest, AFailedSaveKeepsTheEarlierFile) {
  MeasurementSet set;
  // A large string, enough data for the write to run into the 64 KiB limit set below.
  samples::addLogger(set, {64}, 2000, 1);
  const std::vector<XlsxExport::Logger> loggers = {{0, "D122SN00017", ""}};
  // The earlier file must survive a failed save byte for byte.
  const QString name = writeTestFile(dir.filePath("book.xlsx"), "earlier workbook");
  QString error;
  bool saved = true;
  {
    // The limit lasts only for this block. Closing the block lifts it before the checks below read
    // files.
    const FileSizeLimit limit(64 * 1024);  // a full disk
    saved = XlsxExport::save(name, set, loggers, &error);
  }
  EXPECT_FALSE(saved);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(readTestFile(name) == "earlier workbook");
  // A failed save leaves no partial or temporary file beside the earlier workbook.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"book.xlsx"});

  error.clear();
  // Saving into a directory that does not exist also fails and still fills in the error text.
  EXPECT_FALSE(XlsxExport::save(dir.filePath("missing/book.xlsx"), set, loggers, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(XlsxExportTest, SheetNamesAndHeadings) {
  const struct {
    QString id;
    int16_t serial;
    QString expected;
  } names[] = {
      {"D122SN00017", 42, QStringLiteral("D122SN00017 ТК 00042")},
      {"D122SN00017", -1, QStringLiteral("D122SN00017 ТК 65535")},
      {"a[b]:c*d?e/f\\g", 1, QStringLiteral("a_b__c_d_e_f_g ТК 00001")},
      {"'quoted", 1, QStringLiteral("quoted ТК 00001")},
      {"", 7, QStringLiteral("ТК 00007")},
      {"D122SN00017-a-very-long-identifier", 7, QStringLiteral("D122SN00017-a-very-long-identif")},
  };
  for (const auto& n : names) EXPECT_EQ(XlsxExport::sheetName(n.id, n.serial), n.expected) << n.id.toStdString();

  // Positions are in centimetres: 50 gives "0,5 м" and 1250 gives "12,5 м". The duplicate 100 at
  // index 2 gets its 1-based sensor number "(3)" so it stays distinct.
  const std::vector<int16_t> positions = {0, 50, 100, 100, 1250};
  EXPECT_EQ(XlsxExport::sensorHeading(positions, 0, 1), QStringLiteral("0 м"));
  EXPECT_EQ(XlsxExport::sensorHeading(positions, 1, 1), QStringLiteral("0,5 м"));
  EXPECT_EQ(XlsxExport::sensorHeading(positions, 2, 1), QStringLiteral("1 м (3)"));
  EXPECT_EQ(XlsxExport::sensorHeading(positions, 4, 1), QStringLiteral("12,5 м"));
  // For a type-4 string the heading is a quantity name rather than a position in metres.
  EXPECT_EQ(XlsxExport::sensorHeading({0, 100, 200}, 1, 4), QStringLiteral("RH, %"));
}

}  // namespace
