/*
 * Runs the summary, plot and merge commands on USB data files built from a synthetic permafrost
 * sample and checks their JSON, captions, images and exit codes. The fixture's write turns a
 * measurement set into a file for one logger id with a given write time. runCli returns the exit
 * code and both streams as text. Expected values are computed from the sample's own parameters
 * where possible, so they follow it.
 */
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>

#include <gmock/gmock.h>

#include "PermafrostSample.h"
#include "TestSupport.h"
#include "data/DataFileWriter.h"

using ::testing::HasSubstr;

namespace {

// The write time of every file unless a test passes another; the merge test writes its second
// download 30 days later.
const QDateTime kWritten(QDate(2025, 9, 1), QTime(8, 0));

class DepthCliTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const MeasurementSet& set, const QDateTime& written = kWritten) {
    return writeTestFile(dir.filePath(name), DataFileWriter::usbBytes(set, QStringLiteral("D122SN00017"), written));
  }
  QTemporaryDir dir;
};

TEST_F(DepthCliTest, SummaryGivesTheActiveLayerOfEachSeason) {
  PermafrostSample sample;
  const QString file = write("string.tmd", sample.build());

  const CliRun json = runCli({"summary", file, "--json"});
  ASSERT_EQ(json.code, 0) << json.err.toStdString();
  const QJsonArray strings = QJsonDocument::fromJson(json.out.toUtf8()).object()["strings"].toArray();
  ASSERT_EQ(strings.size(), 1);
  const QJsonObject s = strings[0].toObject();
  EXPECT_EQ(s["logger"].toString(), "D122SN00017");
  EXPECT_EQ(s["serial"].toInt(), 42);
  EXPECT_EQ(s["from"].toString(), "2021-01-01T00:00:00");
  EXPECT_EQ(s["to"].toString(), "2023-12-31T18:00:00");
  // 3 years of 365 days at 4 measurements a day: 4380, ending at 18:00, six hours after midnight's
  // last step.
  EXPECT_EQ(s["count"].toInt(), 3 * 365 * 4);
  const QJsonArray depths = s["depths"].toArray();
  // 12 depths; index 3 is the sensor at 1.5 m used for the active layer below.
  ASSERT_EQ(depths.size(), 12);
  EXPECT_DOUBLE_EQ(depths[3].toObject()["depth_m"].toDouble(), 1.5);
  EXPECT_NEAR(depths[0].toObject()["max"].toDouble(), sample.seasonMax(0), 0.02);
  // The deepest sensor stays near the sample's mean of -3 °C.
  EXPECT_NEAR(depths[11].toObject()["mean"].toDouble(), -3, 0.01);
  const QJsonArray layer = s["active_layer"].toArray();
  ASSERT_EQ(layer.size(), 3);
  const double a = sample.seasonMax(1.5), b = sample.seasonMax(2.0);
  for (const auto& season : layer)
    EXPECT_NEAR(season.toObject()["thickness_m"].toDouble(), 1.5 + a / (a - b) * 0.5, 0.01);
  EXPECT_EQ(layer[0].toObject()["season"].toInt(), 2021);
  // The wave's yearly range falls below 0.1 °C at 1.3 ln 240 = 7.12 m, between the sensors at
  // 6 and 8 m; read on a logarithmic scale of the range, as it decays.
  EXPECT_NEAR(s["zaa_depth_m"].toDouble(), sample.damping * std::log(2 * sample.amplitude / 0.1), 0.15);

  // A period picks its seasons; the text form names them.
  const CliRun text = runCli({"summary", file, "--from", "2022-01-01", "--to", "2022-12-31"});
  ASSERT_EQ(text.code, 0) << text.err.toStdString();
  EXPECT_THAT(text.out.toStdString(), HasSubstr("термокоса 1 (номер 42)"));  // numbered as in the window
  EXPECT_THAT(text.out.toStdString(), HasSubstr("замеров 1460"));
  EXPECT_THAT(text.out.toStdString(), HasSubstr("2022: 1.8"));
  EXPECT_THAT(text.out.toStdString(), ::testing::Not(HasSubstr("2021:")));

  // An impossible calendar date is a usage error, as is a summary with no file.
  EXPECT_EQ(runCli({"summary", file, "--from", "2022-02-30"}).code, 2);
  EXPECT_EQ(runCli({"summary"}).code, 2);
}

TEST_F(DepthCliTest, SummaryOfAStringWithoutDepthSaysSo) {
  MeasurementSet set;
  set.reset(1);
  // This string type carries no depth profile, so depth views and the summary have nothing to
  // compute.
  set.TkType[0][0] = 4;  // other quantities
  set.Distance[0][0] = {0, 100, 200};
  set.Temp[0][0].resize(3);
  const int16_t v[] = {1, 2, 3};
  set.appendMeasurement(0, 0, 45000, 360, v);
  const QString file = write("probe.tmd", set);
  const CliRun r = runCli({"summary", file});
  // summary reports the reason on stdout with exit 1, while plot reports it on stderr.
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.out.toStdString(), HasSubstr("другие величины"));
  const CliRun plot = runCli({"plot", file, dir.filePath("p.png"), "--view", "profile"});
  EXPECT_EQ(plot.code, 1);
  EXPECT_THAT(plot.err.toStdString(), HasSubstr("другие величины"));
}

TEST_F(DepthCliTest, PlotDrawsEachDepthView) {
  PermafrostSample sample;
  const QString file = write("string.tmd", sample.build());
  const QString out = dir.filePath("view.png");
  struct Case {
    QStringList options;
    QString caption;
  } cases[] = {
      {{"--view", "profile", "--at", "2022-08-15T01:00:00"}, "термокоса 1 (№ 42), профиль на 15.08.2022 00:00"},
      {{"--view", "profile"}, "профиль на 31.12.2023 18:00"},
      {{"--view", "trumpet", "--from", "2022-01-01", "--to", "2022-12-31"},
       "огибающие с 01.01.2022 по 31.12.2022, замеров в периоде: 1460"},
      {{"--view", "map", "--from", "2022-01-01", "--to", "2022-06-30"},
       "глубина × время с 01.01.2022 00:00 по 30.06.2022 18:00"},
  };
  for (const Case& c : cases) {
    const CliRun r = runCli(QStringList{"plot", file, out, "--size", "600x450"} + c.options);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_THAT(r.out.toStdString(), HasSubstr(c.caption.toStdString()));
    // The image takes exactly the size given by --size.
    EXPECT_EQ(QImage(out).size(), QSize(600, 450));
  }

  // A logger with two strings: --string picks the second.
  MeasurementSet two = sample.build();
  // addString returns the new string's index, which the measurements below are then added to.
  const int tk = two.addString(0, 77, 1, {0, 100, 200});
  const int16_t values[] = {-100, -200, -300};
  two.appendMeasurement(0, tk, *DateTimeValue::encode(2022, 3, 1), 360, values);
  two.appendMeasurement(0, tk, *DateTimeValue::encode(2022, 3, 2), 360, values);
  RfLoggerArray radio(1);  // a radio file: a USB one holds one string
  radio[0].LoggerId = QStringLiteral("D122SN00017");
  const QString twoFile = writeTestFile(dir.filePath("two.tmd"), DataFileWriter::radioBytes(two, radio, kWritten));
  const CliRun second = runCli({"plot", twoFile, out, "--view", "profile", "--string", "2"});
  ASSERT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_THAT(second.out.toStdString(), HasSubstr("термокоса 2 (№ 77)"));
  // Only two strings exist, so asking for a third is a data error (1).
  EXPECT_EQ(runCli({"plot", twoFile, out, "--view", "profile", "--string", "3"}).code, 1);
  // Without --view, --string is refused as a usage error.
  EXPECT_EQ(runCli({"plot", twoFile, out, "--string", "2"}).code, 2);

  // The whole map: thawed (red) cells lie above frozen (blue) ones, since depth grows downward.
  ASSERT_EQ(runCli({"plot", file, out, "--size", "600x450", "--view", "map"}).code, 0);
  const QImage map(out);
  double warmRows = 0, coldRows = 0;
  int warm = 0, cold = 0;
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width() * 8 / 10; ++x) {  // left of the colour scale
      const QColor p = map.pixelColor(x, y);
      if (p.red() > p.blue() + 40) warmRows += y, ++warm;
      if (p.blue() > p.red() + 40) coldRows += y, ++cold;
    }
  ASSERT_GT(warm, 1000);
  ASSERT_GT(cold, 10000);
  // The mean row of warm pixels must lie over 50 pixels above that of cold ones.
  EXPECT_LT(warmRows / warm, coldRows / cold - 50);

  // Each is a usage error: --at with the map view, an unknown view, and --by-sensor with the map
  // view.
  EXPECT_EQ(runCli({"plot", file, out, "--view", "map", "--at", "2022-01-01"}).code, 2);
  EXPECT_EQ(runCli({"plot", file, out, "--view", "side"}).code, 2);
  EXPECT_EQ(runCli({"plot", file, out, "--view", "map", "--by-sensor"}).code, 2);
}

TEST_F(DepthCliTest, MergedFileIsSignedAndVerifies) {
  PermafrostSample sample;
  sample.years = 1;
  const MeasurementSet whole = sample.build();
  // Two downloads that overlap in the middle of the year.
  const int m = whole.measurementCount(0, 0);
  // Copies keep the logger and string layout; only their measurements are cleared and refilled.
  MeasurementSet first = whole, second = whole;
  for (auto* part : {&first, &second}) {
    part->MeasTime[0][0].clear();
    part->BatteryVoltage[0][0].clear();
    for (auto& s : part->Temp[0][0]) s.clear();
  }
  std::vector<int16_t> row(12);
  for (int j = 0; j < m; ++j) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = whole.Temp[0][0][i][j];
    // For one year, m = 1460: the first part takes j < 973 and the second j ≥ 486, so 487
    // measurements appear in both.
    if (j < m * 2 / 3) first.appendMeasurement(0, 0, whole.MeasTime[0][0][j], 360, row.data());
    if (j >= m / 3) second.appendMeasurement(0, 0, whole.MeasTime[0][0][j], 360, row.data());
  }
  const QString a = write("a.tmd", first, kWritten);
  const QString b = write("b.tmd", second, kWritten.addDays(30));
  const QString out = dir.filePath("merged.tmd");
  const CliRun r = runCli({"merge", out, a, b});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const int overlap = m * 2 / 3 - m / 3;
  EXPECT_THAT(r.out.toStdString(),
              HasSubstr(QStringLiteral("замеров %1, повторов %2, расхождений 0").arg(m).arg(overlap).toStdString()));
  EXPECT_EQ(runCli({"verify", out}).code, 0);
  // The merged file has as many lines as one written straight from the whole set, so the repeated
  // measurements were not written twice.
  EXPECT_EQ(readTestFile(out).count("\r\n"), readTestFile(write("whole.tmd", whole)).count("\r\n"));

  // An edited input is refused unless accepted on purpose.
  QByteArray edited = readTestFile(b);
  const qsizetype digit = edited.indexOf("360V") + 10;  // last digit of the first value
  // Whatever the digit was, it changes, so the file's contents no longer match its signature.
  edited[digit] = edited[digit] == '7' ? '8' : '7';
  writeTestFile(b, edited);
  const CliRun refused = runCli({"merge", out, a, b});
  EXPECT_EQ(refused.code, 1);
  // The refusal names the option that accepts such input.
  EXPECT_THAT(refused.err.toStdString(), HasSubstr("--accept-unsigned"));
  EXPECT_EQ(runCli({"merge", out, a, b, "--accept-unsigned"}).code, 0);
  // A merge with no inputs is a usage error.
  EXPECT_EQ(runCli({"merge", out}).code, 2);
  // A target that cannot be written is named with the system's reason.
  const CliRun noFolder = runCli({"merge", dir.filePath("no/such/folder/m.tmd"), a, b, "--accept-unsigned"});
  EXPECT_EQ(noFolder.code, 1);
  EXPECT_THAT(noFolder.err.toStdString(), HasSubstr("Не удалось записать файл"));
  // The system's reason appears in parentheses after the message.
  EXPECT_THAT(noFolder.err.toStdString(), HasSubstr("(")) << noFolder.err.toStdString();
}

}  // namespace
