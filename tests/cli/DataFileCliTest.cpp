/*
 * Drives the command-line program as a child process and checks its JSON and Russian text output,
 * its exit codes and its workbook exports. The data files come from sample sets or from an edited
 * fixture. The cli helper runs one command and gathers its exit code and both streams. The fixture
 * gives each test a temporary folder, which write fills. The codes checked are 0 for success, 1
 * for an input or target that cannot be used, and 2 for a usage error.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "ChildProcess.h"
#include "DataFileSamples.h"
#include "TestSupport.h"
#include "XlsRecords.h"
#include "data/DataFileWriter.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"

namespace {

struct CliRun {
  // -1 stays when the child does not finish within 60 s, and cli sets -2 for an abnormal exit, so
  // a test expecting 0, 1 or 2 fails on either.
  int exitCode = -1;
  QByteArray out, err;
};

/// locale: the run's LANG and LC_ALL when not empty.
CliRun cli(const QStringList& args, const QString& locale = QString()) {
  ChildProcess p;
  if (!locale.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), locale);
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
  }
  // The program's path comes from the build as a preprocessor string, so the test runs exactly
  // that binary.
  p.start(QStringLiteral(TUNDRA_CLI_PATH), args);
  CliRun r;
  // On a timeout the result keeps exitCode -1 and empty streams.
  if (!p.waitForFinished(60000)) return r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

class DataFileCliTest : public ::testing::Test {
 protected:
  // Returns the written file's full path, which is then handed to the program as an argument.
  QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(dir.filePath(name), bytes); }
  QTemporaryDir dir;
};

// Two loggers: the text check at the end expects "3 датчика, 4 замера" and "2 датчика, 2 замера"
// from these sample strings.
TEST_F(DataFileCliTest, WriteThenInfoJsonKeepsEveryValue) {
  MeasurementSet set;
  samples::addLogger(set, {3, 2}, 4, 1);
  samples::addLogger(set, {2}, 2, 2);
  RfLoggerArray loggers(2);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  loggers[0].Comment = QStringLiteral("Скважина 3");
  loggers[1].LoggerId = QStringLiteral("D123SN00018");
  const QString name = write("two.tmd", DataFileWriter::radioBytes(set, loggers, samples::exampleWritten()));

  const CliRun r = cli({"info", name, "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  EXPECT_EQ(o["variant"].toString(), "radio");
  EXPECT_TRUE(o["end_reached"].toBool());
  EXPECT_TRUE(o["signature_ok"].toBool());
  EXPECT_EQ(o["damaged_lines"].toInt(), 0);
  const QJsonArray jl = o["loggers"].toArray();
  ASSERT_EQ(jl.size(), 2);
  EXPECT_EQ(jl[0]["id"].toString(), "D122SN00017");
  EXPECT_EQ(jl[0]["comment"].toString(), QStringLiteral("Скважина 3"));
  // The JSON form keeps the untranslated "n/a" for an absent firmware, while the text form says it
  // in Russian.
  EXPECT_EQ(jl[0]["firmware"].toString(), "n/a");
  // Each value is compared with the set index by index; Temp is indexed as logger, string, sensor
  // and then measurement.
  for (int i = 0; i < 2; ++i) {
    const QJsonArray strings = jl[i]["strings"].toArray();
    ASSERT_EQ(strings.size(), set.tkCount(i));
    for (int k = 0; k < set.tkCount(i); ++k) {
      const QJsonObject s = strings[k].toObject();
      EXPECT_EQ(s["type"].toInt(), set.TkType[i][k]);
      EXPECT_EQ(s["serial"].toInt(), set.TkSn[i][k]);
      const QJsonArray positions = s["positions"].toArray();
      ASSERT_EQ(positions.size(), set.sensorCount(i, k));
      for (int j = 0; j < positions.size(); ++j) EXPECT_EQ(positions[j].toInt(), set.Distance[i][k][j]);
      const QJsonArray ms = s["measurements"].toArray();
      ASSERT_EQ(ms.size(), set.measurementCount(i, k));
      for (int m = 0; m < ms.size(); ++m) {
        EXPECT_EQ(ms[m]["battery"].toInt(), set.BatteryVoltage[i][k][m]);
        const QJsonArray values = ms[m]["values"].toArray();
        ASSERT_EQ(values.size(), set.sensorCount(i, k));
        for (int j = 0; j < values.size(); ++j) EXPECT_EQ(values[j].toInt(), set.Temp[i][k][j][m]);
      }
    }
  }
  const QJsonArray first = jl[0]["strings"][0]["measurements"].toArray();
  // Times come out in ISO form without a zone, and the first two measurements lie one hour apart.
  EXPECT_EQ(first[0]["time"].toString(), "2025-02-01T00:00:00");
  EXPECT_EQ(first[1]["time"].toString(), "2025-02-01T01:00:00");

  EXPECT_EQ(cli({"verify", name}).exitCode, 0);
  const CliRun text = cli({"info", name});
  EXPECT_EQ(text.exitCode, 0);
  const QString shown = QString::fromUtf8(text.out);
  // The text form names each logger by its id.
  EXPECT_TRUE(shown.contains(QStringLiteral("логгер D122SN00017"))) << text.out.constData();
  // Counts agree with their nouns.
  EXPECT_TRUE(shown.contains(QStringLiteral("3 датчика, 4 замера"))) << text.out.constData();
  EXPECT_TRUE(shown.contains(QStringLiteral("2 датчика, 2 замера"))) << text.out.constData();
}

TEST_F(DataFileCliTest, DamagedAndUnsignedFilesAreReportedNotFatal) {
  QFile f(fixturePath("datafile/example.tmd"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  // Together the two edits leave one damaged line and a broken signature, as checked below, while
  // the file still reads to its end, so info exits 0.
  bytes.replace("2125 (056)", "2126 (056)");
  // Hour 25 cannot be a valid time, so that line cannot be read as a measurement.
  bytes.replace("05.03.24 20:00:00", "05.03.24 25:00:00");
  const QString name = write("damaged.tmd", bytes);
  const CliRun r = cli({"info", name, "--json"});
  EXPECT_EQ(r.exitCode, 0);
  const QJsonObject o = QJsonDocument::fromJson(r.out).object();
  EXPECT_EQ(o["damaged_lines"].toInt(), 1);
  EXPECT_FALSE(o["signature_ok"].toBool());
  // The damaged line drops out, leaving one measurement in the first string.
  EXPECT_EQ(o["loggers"][0]["strings"][0]["measurements"].toArray().size(), 1);

  const CliRun v = cli({"verify", name});
  // verify turns either fault into exit 1 and reports both on stdout in a single line.
  EXPECT_EQ(v.exitCode, 1);
  EXPECT_EQ(v.out, QStringLiteral("ошибка: повреждено строк: 1, подпись нарушена\n").toUtf8());

  // Unreadable to its end: reported and exit 1.
  bytes.replace(" 360V", " 3?0V");
  // Even with exit 1, info still prints its JSON on stdout, with end_reached false, and the
  // failure goes to stderr.
  const CliRun cut = cli({"info", write("cut.tmd", bytes), "--json"});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_FALSE(QJsonDocument::fromJson(cut.out).object()["end_reached"].toBool());
  EXPECT_TRUE(cut.err.contains(QStringLiteral("Критическая ошибка при загрузке файла").toUtf8()));
}

TEST_F(DataFileCliTest, FailuresAndUsage) {
  const CliRun missing = cli({"info", dir.filePath("none.tmd")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("Файл не найден: ").toUtf8())) << missing.err.constData();
  // A missing file must not be described as a permission problem.
  EXPECT_FALSE(missing.err.contains(QStringLiteral("Отказано в доступе").toUtf8())) << missing.err.constData();
  // data.txt was never written, yet it is refused for its extension, so the extension check runs
  // before any lookup of the file.
  const CliRun refused = cli({"info", dir.filePath("data.txt")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("не поддерживается!").toUtf8()));
  // The command list: asked for, it goes to stdout with success; missing, it is a usage error.
  for (const QString& ask : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("help")}) {
    const CliRun help = cli({ask});
    EXPECT_EQ(help.exitCode, 0) << ask.toStdString();
    const QString out = QString::fromUtf8(help.out);
    for (const char* command :
         {"info FILE.tmd", "verify FILE.tmd", "export-xls", "simulate-radio", "usb info", "usb download", "version"})
      EXPECT_TRUE(out.contains(QLatin1String(command))) << ask.toStdString() << " " << command;
    EXPECT_TRUE(out.contains(QStringLiteral("проверить подпись файла данных"))) << help.out.constData();
  }
  // With no arguments the command list goes to stderr with exit 2, unlike an explicit request for
  // help.
  const CliRun none = cli({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(none.err).contains(QStringLiteral("Команды:"))) << none.err.constData();
  const CliRun unknown = cli({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(QString::fromUtf8(unknown.err).contains(QStringLiteral("неизвестная команда \"frobnicate\"")))
      << unknown.err.constData();
  // Each is a usage error: a missing file, an unknown output flag, an extra file, a missing
  // workbook path, and a non-numeric logger.
  for (const QStringList& args : {QStringList{"info"}, QStringList{"info", "a.tmd", "--yaml"},
                                  QStringList{"info", "a.tmd", "b.tmd"}, QStringList{"export-xls", "a.tmd"},
                                  QStringList{"export-xls", "a.tmd", "b.xls", "--logger", "x"}, QStringList{"verify"}})
    EXPECT_EQ(cli(args).exitCode, 2) << args.join(' ').toStdString();
}

TEST_F(DataFileCliTest, ExportXlsWritesTheSameWorkbookAsTheProgram) {
  MeasurementSet set;
  samples::addLogger(set, {2}, 3, 1);
  samples::addLogger(set, {4}, 5, 2);
  RfLoggerArray loggers(2);
  loggers[0].LoggerId = QStringLiteral("D122SN00017");
  loggers[1].LoggerId = QStringLiteral("D124SN00018");
  const QString name = write("two.tmd", DataFileWriter::radioBytes(set, loggers, samples::exampleWritten()));
  const QString out = dir.filePath("out.xls");
  // A shell without regional settings: the dates still follow the program's (Russian) ones,
  // which this test process has too.
  const CliRun r = cli({"export-xls", name, out, "--logger", "1"}, QStringLiteral("C.UTF-8"));
  ASSERT_EQ(r.exitCode, 0) << r.err.constData();
  // A workbook that fits in full leaves stderr empty, so the truncation notice below is the only
  // warning.
  EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();

  XlsWriter expected;
  // "--logger 1" selects index 1, the second logger, which the id check below confirms.
  ExcelExport::WriteSheet(expected, DataPage::Radio, set, 1, loggers[1].LoggerId);
  expected.end();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray got = f.readAll();
  // Comparing decoded record descriptions instead of raw bytes makes a mismatch show which record
  // differs.
  EXPECT_EQ(describeAll(got), describeAll(expected.buffer()));
  EXPECT_TRUE(got.contains("Logger TKL-2-GSM \"D124SN00018\""));

  // With two loggers, index 2 is out of range; that is a data error (1), not a usage error.
  EXPECT_EQ(cli({"export-xls", name, out, "--logger", "2"}).exitCode, 1);

  // More measurements than the workbook has columns: written, and said on stderr.
  MeasurementSet usb;
  // 300 measurements exceed the 255 the workbook takes, as the message below states.
  samples::addLogger(usb, {2}, 300, 3);
  const QString longName =
      write("long.tmd", DataFileWriter::usbBytes(usb, QStringLiteral("D121SN00033"), samples::exampleWritten()));
  // A USB file holds one logger, so no --logger is needed.
  const CliRun cut = cli({"export-xls", longName, dir.filePath("long.xls")});
  ASSERT_EQ(cut.exitCode, 0) << cut.err.constData();
  EXPECT_TRUE(QString::fromUtf8(cut.err).contains(
      QStringLiteral("в файл записаны 255 замеров из 300; все замеры сохраняет экспорт в CSV")))
      << cut.err.constData();
}

// Whatever is named like a data file but holds no logger line is no data file: it is
// refused by name, never reported as an empty file with a good signature.
TEST_F(DataFileCliTest, FilesWithoutALoggerLineAreNoDataFiles) {
  // A valid fixture serves as the first input of each merge, so any refusal can only come from the
  // bad file.
  const QString good = write("good.tmd", readTestFile(fixturePath("datafile/example.tmd")));
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"text.tmd", "Dear colleagues, the borehole list follows.\nSecond line of the letter here\n"},
      {"random.tmd", QByteArray("\x8a\x13\xfe\x00\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4a\x4b\x4c\x4d", 17)},
      {"comments.tmd", "//[tmd] Created by Tundrabase 05.03.24 21:30:15\r\n//\r\n"},
  };
  for (const auto& f : files) {
    const QString name = write(f.name, f.bytes);
    // The refusal names the file by the full path it was given.
    const QString refusal = QStringLiteral("Файл ") + name + QStringLiteral(" не является файлом данных");
    const CliRun info = cli({"info", name});
    EXPECT_EQ(info.exitCode, 1) << f.name;
    // Nothing on stdout may claim a good signature for such a file.
    EXPECT_FALSE(QString::fromUtf8(info.out).contains(QStringLiteral("подпись: верна"))) << f.name;
    EXPECT_TRUE(QString::fromUtf8(info.err).contains(refusal)) << f.name << ": " << info.err.constData();
    EXPECT_EQ(cli({"verify", name}).exitCode, 1) << f.name;

    const QString merged = dir.filePath("merged.tmd");
    const CliRun merge = cli({"merge", merged, good, name});
    EXPECT_EQ(merge.exitCode, 1) << f.name;
    EXPECT_TRUE(QString::fromUtf8(merge.err).contains(refusal)) << f.name << ": " << merge.err.constData();
    // When any input is refused, merge writes no target at all.
    EXPECT_FALSE(QFile::exists(merged));
  }
}

}  // namespace
