// The archive through tundrabase-cli, as scripts and the field station's timer use it.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>

#include <cmath>

#include <gmock/gmock.h>

#include "../graph/NetcdfExportReadBack.h"
#include "ArchiveFixture.h"
#include "ChildProcess.h"
#include "PermafrostSample.h"
#include "archive/ArchiveImport.h"
#include "data/DataFileWriter.h"

namespace {

using ::testing::HasSubstr;

// A fixed write time passed to every generated file, so the header does not depend on when the
// test runs.
const QDateTime kWritten(QDate(2025, 9, 1), QTime(8, 0));

class ArchiveCli : public ArchiveTest {
 protected:
  // Whole years of a 6-hourly record from 2021 (the same record for every file), as a USB
  // download of one logger.
  QString sampleFile(const QString& name, int startYear, int years) {
    PermafrostSample sample;
    sample.years = 4;
    // Builds four years once, then copies only the first string of the first logger into a
    // one-string set.
    const MeasurementSet all = sample.build();
    MeasurementSet part;
    part.reset(1);
    part.TkSn[0][0] = all.TkSn[0][0];
    part.TkType[0][0] = all.TkType[0][0];
    part.Distance[0][0] = all.Distance[0][0];
    // Temp gets one row per sensor position, one per Distance entry; appendMeasurement below adds
    // each time's column.
    part.Temp[0][0].resize(all.Distance[0][0].size());
    // Half-open window from 1 January of startYear to 1 January of startYear+years. For example,
    // 2021 with years 1 keeps 2021 only; at four measurements a day, that is 365 × 4 = 1460, the
    // count the tests expect.
    const double from = *DateTimeValue::encode(startYear, 1, 1);
    const double to = *DateTimeValue::encode(startYear + years, 1, 1);
    std::vector<int16_t> values(part.Distance[0][0].size());
    for (int j = 0; j < all.measurementCount(0, 0); ++j) {
      const double t = all.MeasTime[0][0][size_t(j)];
      if (t < from || t >= to) continue;
      // Temp is indexed sensor first and time second, so the j-th measurement is gathered across
      // all sensors.
      for (size_t s = 0; s < values.size(); ++s) values[s] = all.Temp[0][0][s][size_t(j)];
      part.appendMeasurement(0, 0, t, all.BatteryVoltage[0][0][size_t(j)], values.data());
    }
    return writeTestFile(dir.filePath(name), DataFileWriter::usbBytes(part, QStringLiteral("D122SN00017"), kWritten));
  }
  CliRun archive(QStringList args) {
    // Turns {cmd, rest...} into archive cmd --db <url> rest...: the URL and --db go after the
    // subcommand, then archive goes in front.
    args.insert(1, QStringLiteral("--db"));
    args.insert(2, scratch.url());
    args.prepend(QStringLiteral("archive"));
    return runCli(args);
  }
};

TEST_P(ArchiveCli, ImportListsEachFileAndFailsWhenOneIsRefused) {
  if (!scratch.ready()) return;
  const QString a = sampleFile("a.tmd", 2021, 1);
  const QString notData = writeTestFile(dir.filePath("x.tmd"), "not a data file\r\n");
  // a is given twice: the first import adds 1460, the second finds all 1460 as repeats. The
  // non-data file is refused, and that alone makes the whole run exit 1.
  CliRun run = archive({"import", a, a, notData});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.out.toStdString(), HasSubstr((a + ": новых 1460, повторов 0, расхождений 0\n").toStdString()));
  EXPECT_THAT(run.out.toStdString(), HasSubstr((a + ": новых 0, повторов 1460, расхождений 0\n").toStdString()));
  EXPECT_THAT(run.out.toStdString(), HasSubstr((notData + ": не импортирован: это не файл данных").toStdString()));
  // Importing an already stored file again exits 0: repeats are not a failure.
  run = archive({"import", a});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();

  run = archive({"list", "--json"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QJsonObject list = QJsonDocument::fromJson(run.out.toUtf8()).object();
  const QJsonObject logger = list["loggers"].toArray().at(0).toObject();
  EXPECT_EQ(logger["id"].toString(), QStringLiteral("D122SN00017"));
  const QJsonObject string = logger["strings"].toArray().at(0).toObject();
  EXPECT_EQ(string["serial"].toInt(), 42);
  EXPECT_EQ(string["type"].toInt(), 1);
  EXPECT_EQ(string["depths_m"].toArray().size(), 12);
  EXPECT_EQ(string["depths_m"].toArray().at(3).toDouble(), 1.5);
  EXPECT_EQ(string["first"].toString(), QStringLiteral("2021-01-01T00:00:00"));
  // The last 2021 time is 18:00 on 31 December, the final six-hourly slot before the exclusive
  // end.
  EXPECT_EQ(string["last"].toString(), QStringLiteral("2021-12-31T18:00:00"));
  EXPECT_EQ(string["measurements"].toInt(), 1460);
  // A year without missing steps lists no gaps.
  EXPECT_TRUE(string["gaps"].toArray().isEmpty());
}

TEST_P(ArchiveCli, ExportWritesTheChosenFormsAndLosesNothingOnAFailedWrite) {
  if (!scratch.ready()) return;
  const QString a = sampleFile("a.tmd", 2021, 1);
  const QString b = sampleFile("b.tmd", 2022, 1);
  ASSERT_EQ(archive({"import", a, b}).code, 0);

  // The whole record is the merge of the files.
  const QString out = dir.filePath("out.tmd");
  CliRun run = archive({"export", "--logger", "D122SN00017", out});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(runCli({"verify", out}).code, 0);
  const QString merged = dir.filePath("merged.tmd");
  ASSERT_EQ(runCli({"merge", merged, a, b}).code, 0);
  // Drops each file's first line before comparing, so the export and the merge may differ only
  // there.
  EXPECT_EQ(readTestFile(out).mid(readTestFile(out).indexOf('\n')),
            readTestFile(merged).mid(readTestFile(merged).indexOf('\n')));

  // A period of one string, as CSV and as a workbook.
  const QString csv = dir.filePath("spring.csv");
  // The period 2022-03-01 to 2022-03-02 gives 8 measurements: four a day over both days, so the
  // --to day is included whole.
  run = archive(
      {"export", "--logger", "D122SN00017", "--string", "42", "--from", "2022-03-01", "--to", "2022-03-02", csv});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, csv + QStringLiteral(": замеров 8\n"));
  // The same table as export-csv makes of the whole record, cut to those rows.
  ASSERT_EQ(runCli({"export-csv", out, dir.filePath("all.csv")}).code, 0);
  // The whole-record table holds two years of 1460 rows each, one line per measurement; what
  // remains is the count of header lines.
  const qsizetype headerLines = readTestFile(dir.filePath("all.csv")).count('\n') - 2 * 1460;
  EXPECT_EQ(readTestFile(csv).count('\n'), headerLines + 8);
  // Takes everything from the first row of string 42 on 1 March to the end. Those 8 lines must
  // appear as one block in the whole-record table.
  const QByteArray rows = readTestFile(csv).mid(readTestFile(csv).indexOf("\nD122SN00017,42,2022-03-01T00:00:00") + 1);
  EXPECT_EQ(rows.count('\n'), 8);
  EXPECT_TRUE(readTestFile(dir.filePath("all.csv")).contains(rows));
  const QString xlsx = dir.filePath("all.xlsx");
  EXPECT_EQ(archive({"export", "--logger", "D122SN00017", xlsx}).code, 0);
  // An .xlsx file is a ZIP container, whose bytes begin with PK.
  EXPECT_TRUE(readTestFile(xlsx).startsWith("PK"));

  // The CF-NetCDF file as netCDF4-python reads it.
  const QString nc = dir.filePath("all.nc");
  run = archive({"export", "--logger", "D122SN00017", "--string", "42", nc});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  QString why;
  const QJsonObject back = readNetcdfBack(nc, &why);
  ASSERT_FALSE(back.isEmpty()) << why.toStdString();
  // The time dimension covers both imported years, 2 × 1460, for the one string.
  EXPECT_EQ(back["dims"].toObject()["time"].toObject()["size"].toInt(), 2 * 1460);
  EXPECT_EQ(back["dims"].toObject()["depth"].toObject()["size"].toInt(), 12);
  EXPECT_EQ(back["globals"].toObject()["featureType"].toString(), QStringLiteral("timeSeriesProfile"));
  EXPECT_EQ(back["station"].toString(), QStringLiteral("D122SN00017"));

  // No data, an unknown logger, a folder that cannot be written: messages, exit 1, and the
  // earlier file stays.
  run = archive({"export", "--logger", "D122SN00017", "--from", "2030-01-01", dir.filePath("none.tmd")});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.err.toStdString(), HasSubstr("Нет данных для сохранения!"));
  run = archive({"export", "--logger", "D122SN00099", dir.filePath("none.tmd")});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.err.toStdString(), HasSubstr("нет логгера D122SN00099"));
  // A regular file is used as a folder, so the target path cannot be created.
  const QString blocked = writeTestFile(dir.filePath("plain-file"), "x") + QStringLiteral("/out.tmd");
  run = archive({"export", "--logger", "D122SN00017", blocked});
  EXPECT_EQ(run.code, 1);
  EXPECT_THAT(run.err.toStdString(), HasSubstr("Не удалось записать файл"));
  const QByteArray before = readTestFile(out);
  // The old export becomes read-only for its owner. The one-day export over it must still exit 0,
  // verify and change the content.
  QFile::setPermissions(out, QFile::ReadOwner);
  // --from and --to on the same day choose that one day's measurements.
  EXPECT_EQ(archive({"export", "--logger", "D122SN00017", "--string", "42", "--from", "2021-01-01", "--to",
                     "2021-01-01", out})
                .code,
            0);
  EXPECT_EQ(runCli({"verify", out}).code, 0);
  EXPECT_NE(readTestFile(out), before);  // replaced whole, never cut
}

TEST_P(ArchiveCli, TwoProcessesImportingOverlappingFilesAtOnceKeepEachMeasurementOnce) {
  if (!scratch.ready()) return;
  // 2021-2022 and 2022-2023 of one record: each process imports both, in its own order.
  const QString a = sampleFile("a.tmd", 2021, 2);
  const QString b = sampleFile("b.tmd", 2022, 2);
  // The archive exists before both start, as it does at a station.
  ASSERT_EQ(archive({"list"}).code, 0);
  ChildProcess first;
  ChildProcess second;
  first.start(QStringLiteral(TUNDRA_CLI_PATH), {"archive", "import", "--db", scratch.url(), a, b});
  // The two processes take the files in opposite orders, so both insert the shared year 2022 at
  // overlapping times.
  second.start(QStringLiteral(TUNDRA_CLI_PATH), {"archive", "import", "--db", scratch.url(), b, a});
  for (ChildProcess* p : {&first, &second}) {
    // Allows each process up to 100 seconds.
    ASSERT_TRUE(p->waitForFinished(100000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    EXPECT_THAT(p->readAllStandardOutput().toStdString(), ::testing::Not(HasSubstr("не импортирован")));
  }
  Archive opened;
  if (!open(opened)) return;
  // 2021-2022 and 2022-2023 overlap in 2022, so the union is three non-leap years, 3 × 1460; any
  // duplicate row would raise the count.
  EXPECT_EQ(number(opened, "SELECT count(*) FROM measurements"), 3 * 1460);
  // Both files hold identical values for the overlap, so concurrent imports must record no
  // conflict.
  EXPECT_EQ(number(opened, "SELECT count(*) FROM conflicts"), 0);
  EXPECT_EQ(number(opened, "SELECT count(*) FROM strings"), 1);
  // The string's stored measurement count must match the table after both processes updated it.
  EXPECT_EQ(number(opened, "SELECT measurements FROM strings"), 3 * 1460);
}

TEST_P(ArchiveCli, ADownloadWithArchiveImportsWhatArrivedAfterWritingItsFile) {
  if (!scratch.ready()) return;
  const QString out = dir.filePath("usb.tmd");
  // The simulated download is written to out and then imported; the report line counts 300 new
  // measurements.
  CliRun run = runCli({"usb", "download", "--simulate", "--all", "--out", out, "--archive", scratch.url()});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_THAT(run.out.toStdString(), HasSubstr((out + ": новых 300, повторов 0, расхождений 0").toStdString()));
  EXPECT_EQ(runCli({"verify", out}).code, 0);
  run = archive({"list", "--json"});
  const QJsonObject logger = QJsonDocument::fromJson(run.out.toUtf8()).object()["loggers"].toArray().at(0).toObject();
  EXPECT_EQ(logger["strings"].toArray().at(0).toObject()["measurements"].toInt(), 300);
  // A URL that is none is a usage error before anything is downloaded.
  run = runCli({"usb", "download", "--simulate", "--all", "--out", out, "--archive", "mysql://x/y"});
  // Exit 2 is the usage-error code, apart from the 1 that failed work returns above.
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err.toStdString(), HasSubstr("неверный адрес архива"));
}

TEST_P(ArchiveCli, IndicatorsOfFourYearsMatchTheGroundsAnalyticValues) {
  if (!scratch.ready()) return;
  // Four years imported as two downloads.
  ASSERT_EQ(archive({"import", sampleFile("a.tmd", 2021, 2), sampleFile("b.tmd", 2023, 2)}).code, 0);
  const CliRun run = archive({"indicators", "--logger", "D122SN00017", "--json"});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QJsonObject string = QJsonDocument::fromJson(run.out.toUtf8()).object()["strings"].toArray().at(0).toObject();
  const PermafrostSample ground;
  // Solves amplitude·e^(−z/damping) = −mean for z, giving z = damping·ln(amplitude/−mean), the
  // depth where the yearly maximum just reaches 0 °C.
  const double thaw = ground.damping * std::log(ground.amplitude / -ground.mean);
  // Solves 2·amplitude·e^(−z/damping) = 0.1 for z: the depth where the yearly swing falls to 0.1
  // °C.
  const double zeroAmplitude = ground.damping * std::log(2 * ground.amplitude / 0.1);
  const QJsonArray seasons = string["seasons"].toArray();
  ASSERT_EQ(seasons.size(), 4);
  for (const QJsonValue& season : seasons) {
    EXPECT_NEAR(season["active_layer_m"].toDouble(), thaw, 0.15) << season["season"].toInt();
    EXPECT_EQ(season["mean_c"].toArray().size(), 12);
    // Element 11 is the last of the 12 depth values; its yearly mean must sit near the sample's
    // mean.
    EXPECT_NEAR(season["mean_c"].toArray().at(11).toDouble(), ground.mean, 0.05);
  }
  EXPECT_NEAR(string["zaa_m"].toDouble(), zeroAmplitude, 0.15);
  EXPECT_EQ(string["trend"].toObject()["years"].toInt(), 4);
  // The same record repeats each year, so the trend per decade is near zero.
  EXPECT_NEAR(string["trend"].toObject()["c_per_decade"].toDouble(), 0, 0.1);
  EXPECT_EQ(archive({"indicators", "--logger", "D122SN00017", "--season", "july"}).code, 0);
  // An unknown season name is a usage error, exit 2.
  EXPECT_EQ(archive({"indicators", "--logger", "D122SN00017", "--season", "winter"}).code, 2);
}

// Each ArchiveCli test runs once on SQLite and once on PostgreSQL, named by ArchiveKindName.
INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveCli, ::testing::Values(ArchiveKind::Sqlite, ArchiveKind::Postgresql),
                         ArchiveKindName);

// A PostgreSQL server that goes away in the middle of an import: the transaction is gone with
// it, nothing of the file stays, and the message gives the server's reason.
TEST(ArchivePostgres, AServerThatGoesAwayMidImportLeavesNothingHalfImported) {
  ScratchArchive scratch(ArchiveKind::Postgresql);
  // Without a scratch server, TestPostgresUrl has already failed the test, and ready() is false.
  if (!scratch.ready()) return;
  QTemporaryDir dir;
  PermafrostSample sample;
  sample.years = 1;
  const QString file = writeTestFile(dir.filePath("a.tmd"),
                                     DataFileWriter::usbBytes(sample.build(), QStringLiteral("D122SN00017"), kWritten));
  Archive archive;
  QString error;
  ASSERT_TRUE(archive.open(scratch.parsed(), &error)) << error.toStdString();
  // The server ends this connection's session when the import reaches the measurements: as
  // a server shut down or a network lost mid-transfer would.
  ASSERT_TRUE(
      archive.exec("CREATE FUNCTION go_away() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$",
                   &error))
      << error.toStdString();
  // The trigger fires on the first row inserted into strings and ends the session while the
  // import's transaction is still open.
  ASSERT_TRUE(
      archive.exec("CREATE TRIGGER go_away AFTER INSERT ON strings FOR EACH ROW EXECUTE FUNCTION go_away()", &error));
  const ArchiveImportReport r = ArchiveImport(archive).importFile(file, false);
  // The report carries both the program's message and the server's termination text.
  EXPECT_TRUE(r.refused);
  EXPECT_THAT(r.reason.toStdString(), HasSubstr("импорт прерван, ничего не записано"));
  EXPECT_THAT(r.reason.toStdString(), HasSubstr("terminating connection"));

  // A new connection checks the tables, since the first one's session was ended.
  Archive again;
  ASSERT_TRUE(again.open(scratch.parsed(), &error)) << error.toStdString();
  // imports is checked too: not even the record of the attempt may remain.
  for (const char* table : {"imports", "loggers", "strings", "measurements"}) {
    QSqlQuery q(again.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0) << table;
  }
}

}  // namespace
