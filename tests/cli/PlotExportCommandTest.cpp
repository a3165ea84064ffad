/*
 * Tests the plot and export-csv commands on a file with two loggers, written by SetUp through
 * DataFileWriter. Plot output is checked by the pixels of the palette's line colours. PNG is read
 * directly, SVG by its stroke attributes, and PDF after rendering with pdftoppm. CSV output goes
 * through a strict reader and is compared cell by cell with the numbers that info --json reports.
 * The same numbers are normalised on both sides through hundredths and number. CsvExport is also
 * called in-process to check its column heads, quoting and hundredths formatting.
 */
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "DataFileSamples.h"
#include "TestSupport.h"
#include "data/DataFileWriter.h"
#include "graph/CsvExport.h"
#include "graph/LinePalette.h"

namespace {

// The first line colours of the graph window's palette; white and grey follow, which the
// panel and the grid use as well.
/// Line i's colour on the white plot, as the window draws it.
QRgb lineColour(int i) {
  // DefaultLineColor gives a BgrColor, whose components are reassembled in RGB order so they
  // compare with QImage pixels.
  const BgrColor c = DefaultLineColor(i);
  return qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c));
}

/// How many of the palette's first four colours the picture shows, counting from the first.
int linesDrawn(const QImage& image) {
  int drawn = 0;
  for (int i = 0; i < 4; ++i) {
    const QRgb colour = lineColour(i);
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y)
      for (int x = 0; x < image.width() && !found; ++x) found = (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    // Counting stops at the first colour not found. A picture showing colours 0, 1 and 3 counts 2.
    if (!found) break;
    ++drawn;
  }
  return drawn;
}

/// A strict RFC 4180 reader: CRLF between records, quotes only around whole fields, every
/// record as long as the first. Fails the test on anything else.
std::vector<QStringList> readCsv(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  std::vector<QStringList> rows;
  QStringList row;
  QString field;
  qsizetype i = 0;
  bool fieldStart = true;
  while (i < text.size()) {
    const QChar c = text[i];
    // An opening quote counts only at the start of a field. Anywhere else the quote is rejected
    // below.
    if (fieldStart && c == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unterminated quote";
          return rows;
        }
        if (text[i] == '"') {
          // A doubled quote inside quotes is one literal quote, so "a""b" reads as a"b.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      fieldStart = false;
      continue;
    }
    if (c == ',') {
      row << field;
      field.clear();
      fieldStart = true;
      ++i;
    } else if (c == '\r') {
      // A CR must be followed by LF to end a record.
      if (i + 1 >= text.size() || text[i + 1] != '\n') {
        ADD_FAILURE() << "bare CR at " << i;
        return rows;
      }
      row << field;
      field.clear();
      // Every record's length is compared with the header record, the first one pushed.
      if (!rows.empty() && row.size() != rows.front().size()) ADD_FAILURE() << "ragged record " << rows.size();
      rows.push_back(row);
      row.clear();
      fieldStart = true;
      i += 2;
    } else if (c == '"' || c == '\n') {
      ADD_FAILURE() << "stray quote or bare LF at " << i;
      return rows;
    } else {
      field += c;
      fieldStart = false;
      ++i;
    }
  }
  // A final record without CRLF leaves text in field or row and fails here.
  EXPECT_TRUE(row.isEmpty() && field.isEmpty()) << "last record without CRLF";
  return rows;
}

// NoTempValue becomes an empty cell, and other values become degrees with up to 10 significant
// digits. For example, 2150 gives "21.5".
QString hundredths(int v) { return v == NoTempValue ? QString() : QString::number(v / 100.0, 'g', 10); }
// Reformats a CSV cell through double, so "21.50" and "21.5" compare equal. An empty cell stays
// empty.
QString number(const QString& text) { return text.isEmpty() ? text : QString::number(text.toDouble(), 'g', 10); }

class PlotExportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two loggers, strings of different positions; logger 0 has 3 sensors and 3 measurements.
    samples::addLogger(set, {3, 2}, 3, 1);
    samples::addLogger(set, {2}, 4, 2);
    loggers.resize(2);
    loggers[0].LoggerId = "D122SN00017";
    loggers[1].LoggerId = "D123SN00018";
    // The file is written into the temporary folder and lives as long as the fixture.
    file = writeTestFile(dir.filePath("two.tmd"), DataFileWriter::radioBytes(set, loggers, samples::exampleWritten()));
  }

  // Returns an empty object if info fails, after reporting its exit code.
  QJsonObject info() {
    const CliRun r = runCli({"info", file, "--json"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
  }

  QTemporaryDir dir;
  MeasurementSet set;
  RfLoggerArray loggers;
  QString file;
};

// Each of the two views is drawn into each of the three formats, making six runs that each expect
// the same count of three lines.
TEST_F(PlotExportCommandTest, PlotDrawsTheWindowsLinesIntoEachFormatAtTheRequestedSize) {
  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // PDF pixels can only be checked after pdftoppm renders the page.
  ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed to look at the PDF";
  for (const QString& view : {QString(), QString("--by-sensor")}) {
    for (const QString& ext : {QString("png"), QString("svg"), QString("pdf")}) {
      const QString out = dir.filePath("graph." + ext);
      QStringList args = {"plot", file, out, "--size", "640x480"};
      if (!view.isEmpty()) args << view;
      const CliRun r = runCli(args);
      ASSERT_EQ(r.code, 0) << r.err.toStdString();
      // The command prints the output path and the number of lines it drew.
      EXPECT_EQ(r.out.trimmed(), out + ": 3");
      const QByteArray bytes = readTestFile(out);
      QImage image;
      if (ext == "png") {
        image = QImage(out);
      } else if (ext == "svg") {
        EXPECT_TRUE(bytes.contains("viewBox=\"0 0 640 480\"")) << bytes.left(600).toStdString();
        // Line strokes of the palette: the first three, not the fourth.
        for (int i = 0; i < 4; ++i) {
          const QByteArray stroke = "stroke=\"" + QColor(lineColour(i)).name().toLatin1() + "\"";
          EXPECT_EQ(bytes.contains(stroke), i < 3) << stroke.toStdString() << " " << view.toStdString();
        }
        // SVG is checked only by text, so the pixel checks below are skipped.
        continue;
      } else {
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // 640 × 480 pixels at 96 dpi, in points.
        EXPECT_TRUE(
            QString::fromLatin1(bytes).contains(QRegularExpression("/MediaBox \\[0 0 480(\\.0+)? 360(\\.0+)?\\]")));
        QProcess render;
        // Anti-aliasing is off so line pixels keep the palette's exact colours, which linesDrawn
        // needs. With -singlefile the page is written to pdfpage.png with no page number.
        render.start(pdftoppm,
                     {"-r", "96", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", out, dir.filePath("pdfpage")});
        ASSERT_TRUE(render.waitForFinished(60000));
        image = QImage(dir.filePath("pdfpage.png"));
      }
      EXPECT_EQ(image.size(), QSize(640, 480)) << ext.toStdString();
      EXPECT_EQ(linesDrawn(image), 3) << ext.toStdString() << " " << view.toStdString();
    }
  }
}

// Code 1 marks failures found while running, and code 2 marks malformed arguments, such as --size
// without a height, --from without --to, or a missing output.
TEST_F(PlotExportCommandTest, PlotRefusesWhatItCannotDraw) {
  struct Case {
    QStringList args;
    int code;
    QString message;
  } cases[] = {
      {{"plot", dir.filePath("missing.tmd"), dir.filePath("a.png")}, 1, "Файл не найден"},
      {{"plot", file, dir.filePath("a.gif")}, 1, "Неизвестный формат рисунка"},
      {{"plot", file, dir.filePath("a.png"), "--from", "2030-01-01", "--to", "2030-02-01"}, 1, "Нет замеров"},
      {{"plot", file, dir.filePath("a.png"), "--logger", "2"}, 1, "нет логгера 2"},
      {{"plot", file, dir.filePath("no/such/folder/a.png")}, 1, "Не удалось записать файл"},
      {{"plot", file, dir.filePath("a.png"), "--size", "640"}, 2, "--size"},
      {{"plot", file, dir.filePath("a.png"), "--from", "2025-02-01"}, 2, "--to"},
      {{"plot", file}, 2, "два файла"},
  };
  for (const Case& c : cases) {
    const CliRun r = runCli(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
  }
  // None of the refused runs may leave a picture behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
  // A period that holds some measurements draws them.
  const CliRun r = runCli({"plot", file, dir.filePath("a.png"), "--from", "2025-02-01", "--to", "2025-02-01T01:30:00"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

TEST_F(PlotExportCommandTest, CsvReadsBackToTheFilesNumbers) {
  // info --json gives loggers, then their strings, then their measurements. The CSV is expected in
  // this same order.
  const QJsonArray jl = info()["loggers"].toArray();
  ASSERT_EQ(jl.size(), 2);

  const QString wide = dir.filePath("wide.csv");
  CliRun r = runCli({"export-csv", file, wide});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const std::vector<QStringList> rows = readCsv(readTestFile(wide));
  ASSERT_FALSE(rows.empty());
  // The strings' positions differ, so the sensor columns are numbered.
  EXPECT_EQ(rows[0], QStringList({"logger", "string", "time", "battery", "t1", "t2", "t3"}));
  // Row 0 is the header, so data starts at row 1.
  size_t row = 1;
  int values = 0;
  for (const QJsonValue l : jl) {
    for (const QJsonValue s : l["strings"].toArray()) {
      for (const QJsonValue m : s["measurements"].toArray()) {
        ASSERT_LT(row, rows.size());
        const QStringList& cells = rows[row++];
        EXPECT_EQ(cells[0], l["id"].toString());
        EXPECT_EQ(cells[1], QString::number(s["serial"].toInt()));
        EXPECT_EQ(cells[2], m["time"].toString());
        EXPECT_EQ(number(cells[3]), hundredths(m["battery"].toInt()));
        const QJsonArray v = m["values"].toArray();
        for (qsizetype i = 0; i < 3; ++i) {
          // A string with fewer than three sensors leaves its trailing cells empty. Logger 0's
          // second string, with 2 sensors, has an empty t3. Only values that are not NoTempValue
          // are counted for the long layout.
          EXPECT_EQ(number(cells[4 + i]), i < v.size() ? hundredths(v[i].toInt()) : QString()) << row << " " << i;
          if (i < v.size() && v[i].toInt() != NoTempValue) ++values;
        }
      }
    }
  }
  // Every CSV row was matched, with none extra.
  EXPECT_EQ(row, rows.size());

  // One row per value present, with the sensor's position in metres.
  const QString longer = dir.filePath("long.csv");
  r = runCli({"export-csv", file, longer, "--long"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const std::vector<QStringList> longRows = readCsv(readTestFile(longer));
  // One header row, plus one row per value counted above.
  ASSERT_EQ(static_cast<int>(longRows.size()), values + 1);
  EXPECT_EQ(longRows[0], QStringList({"logger", "string", "time", "position_m", "temperature_c"}));
  const QJsonObject s0 = jl[0]["strings"].toArray()[0].toObject();
  const QJsonObject m0 = s0["measurements"].toArray()[0].toObject();
  const QJsonArray v0 = m0["values"].toArray();
  EXPECT_EQ(longRows[1], QStringList({"D122SN00017", QString::number(s0["serial"].toInt()), m0["time"].toString(),
                                      number(longRows[1][3]), hundredths(v0[0].toInt())}));
  // Positions are stored in hundredths of a metre, and the CSV shows metres, so they pass through
  // the same hundredths conversion.
  EXPECT_EQ(number(longRows[1][3]), hundredths(s0["positions"].toArray()[0].toInt()));
}

TEST_F(PlotExportCommandTest, CsvOfOneLoggerHeadsItsColumnsByPosition) {
  const QString out = dir.filePath("one.csv");
  const CliRun r = runCli({"export-csv", file, out, "--logger", "1"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const std::vector<QStringList> rows = readCsv(readTestFile(out));
  // The header plus logger 1's 4 measurements.
  ASSERT_EQ(rows.size(), 5u);
  // Logger 1's one string has its sensors at -98 and -48 cm.
  EXPECT_EQ(rows[0], QStringList({"logger", "string", "time", "battery", "-0.98", "-0.48"}));
  EXPECT_EQ(rows[1][0], "D123SN00018");

  // A multi-quantity probe's codes are quantity kinds, not positions in metres.
  MeasurementSet probe = set;
  probe.TkType[1][0] = 4;
  // Index 1 selects the second logger of the set.
  const std::vector<CsvExport::Logger> second = {{1, "D123SN00018"}};
  const std::vector<QStringList> wide = readCsv(CsvExport::table(probe, second, CsvExport::Layout::Wide));
  EXPECT_EQ(wide[0], QStringList({"logger", "string", "time", "battery", "t1", "t2"}));
  const std::vector<QStringList> narrow = readCsv(CsvExport::table(probe, second, CsvExport::Layout::Long));
  ASSERT_GT(narrow.size(), 1u);
  // For such a probe the long layout leaves the position cell empty.
  EXPECT_EQ(narrow[1][3], QString());

  // Logger 2 does not exist and an unwritable folder fails while running, so both give 1. A
  // missing output path is a usage error and gives 2.
  EXPECT_EQ(runCli({"export-csv", file, out, "--logger", "2"}).code, 1);
  EXPECT_EQ(runCli({"export-csv", file, dir.filePath("no/such/folder/x.csv")}).code, 1);
  EXPECT_EQ(runCli({"export-csv", file}).code, 2);
  // A field holding a comma or quote is wrapped in quotes, with each inner quote doubled.
  EXPECT_EQ(CsvExport::quoted("a,\"b\""), "\"a,\"\"b\"\"\"");
  EXPECT_EQ(CsvExport::hundredths(-5), "-0.05");
  EXPECT_EQ(CsvExport::hundredths(2150), "21.5");
  // Trailing zeros are dropped, so -100 gives "-1", not "-1.00".
  EXPECT_EQ(CsvExport::hundredths(-100), "-1");
}

}  // namespace
