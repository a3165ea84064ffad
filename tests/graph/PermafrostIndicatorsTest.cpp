#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <map>

#include <gmock/gmock.h>

#include "base/DateTimeValue.h"
#include "data/DataFileReader.h"
#include "graph/DepthString.h"
#include "graph/PermafrostIndicators.h"

using ::testing::HasSubstr;

namespace {

constexpr int16_t X = NoTempValue;

double day(int y, int m, int d, int h = 0) { return *DateTimeValue::encode(y, m, d, h); }

/// A data file written by the sample generator, read back, with the analytic figures the
/// generator prints: the thaw depth of each season and the depth of zero annual amplitude.
struct GeneratedSample {
  MeasurementSet set;
  std::map<int, double> thaw;
  double zeroAmplitude = 0;
};

GeneratedSample generate(const QStringList& options) {
  GeneratedSample out;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("sample.tmd"));
  QProcess p;
  p.start(QStringLiteral("python3"),
          QStringList{QStringLiteral(TUNDRA_FIXTURES_DIR "/../../scripts/make-permafrost-sample"),
                      QStringLiteral("--out"), file} +
              options);
  EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
  const QString printed = QString::fromUtf8(p.readAllStandardError());
  EXPECT_EQ(p.exitCode(), 0) << printed.toStdString();
  const QRegularExpression thaw(QStringLiteral("season (\\d+): thaw depth ([0-9.]+) m"));
  for (auto it = thaw.globalMatch(printed); it.hasNext();) {
    const auto m = it.next();
    out.thaw[m.captured(1).toInt()] = m.captured(2).toDouble();
  }
  const auto zaa = QRegularExpression(QStringLiteral("zero annual amplitude at ([0-9.]+) m")).match(printed);
  EXPECT_TRUE(zaa.hasMatch()) << printed.toStdString();
  out.zeroAmplitude = zaa.captured(1).toDouble();
  DataFileContent content;
  QString reason;
  EXPECT_TRUE(DataFileReader(2000).readFile(file, content, reason)) << reason.toStdString();
  out.set = content.set();
  return out;
}

TEST(PermafrostIndicators, FourYearSampleGivesTheGeneratorsAnalyticDepths) {
  const GeneratedSample sample = generate({QStringLiteral("--years"), QStringLiteral("4")});
  ASSERT_EQ(sample.thaw.size(), 4u);
  const DepthString string(sample.set, 0, 0);
  const PermafrostIndicators ind = PermafrostIndicators::of(string);
  ASSERT_TRUE(ind.problem.isEmpty()) << ind.problem.toStdString();
  EXPECT_EQ(ind.serial, 42);
  ASSERT_EQ(ind.seasons.size(), 4u);
  for (const auto& s : ind.seasons) {
    EXPECT_TRUE(s.complete) << s.number;
    ASSERT_TRUE(s.activeLayer.thickness) << s.number << " " << s.activeLayer.note.toStdString();
    EXPECT_NEAR(*s.activeLayer.thickness, sample.thaw.at(s.number), 0.15) << s.number;
    // The wave averages out over a year: every depth reads the ground's mean, -3 °C.
    for (const auto& m : s.means) {
      ASSERT_TRUE(m) << s.number;
      EXPECT_NEAR(*m, -3, 0.03) << s.number;
    }
  }
  EXPECT_EQ(ind.seasons.front().number, 2021);
  ASSERT_TRUE(ind.zeroAmplitude.depth) << ind.zeroAmplitude.note.toStdString();
  EXPECT_NEAR(*ind.zeroAmplitude.depth, sample.zeroAmplitude, 0.15);
  EXPECT_EQ(ind.zeroAmplitudeSeason, 2024);
  // No warming: the deepest sensor's mean stands still.
  EXPECT_EQ(ind.trend.depthIndex, 11);
  EXPECT_EQ(ind.trend.years, 4);
  ASSERT_TRUE(ind.trend.perDecade);
  EXPECT_NEAR(*ind.trend.perDecade, 0, 0.02);

  const QString text = ind.toText();
  EXPECT_THAT(text.toStdString(), HasSubstr("термокоса 1 (номер 42), сезоны: календарные годы"));
  EXPECT_THAT(text.toStdString(), HasSubstr("    2021: 1.8"));
  EXPECT_THAT(text.toStdString(),
              ::testing::ContainsRegex("глубина нулевых годовых амплитуд: 7\\.[0-9]+ м \\(сезон 2024\\)"));
  EXPECT_THAT(text.toStdString(), HasSubstr("на глубине 10.00 м"));
}

TEST(PermafrostIndicators, WarmingGroundGivesItsTrendPerDecadeInTheJsonForm) {
  const GeneratedSample sample =
      generate({QStringLiteral("--years"), QStringLiteral("5"), QStringLiteral("--warming"), QStringLiteral("0.05")});
  const PermafrostIndicators ind = PermafrostIndicators::of(DepthString(sample.set, 0, 0));
  const QJsonObject json = ind.toJson();
  EXPECT_THAT(json.keys(), ::testing::UnorderedElementsAre("serial", "depths_m", "seasons", "zaa_m", "trend"));
  EXPECT_EQ(json["serial"].toInt(), 42);
  const QJsonArray depths = json["depths_m"].toArray();
  ASSERT_EQ(depths.size(), 12);
  EXPECT_DOUBLE_EQ(depths[11].toDouble(), 10.0);
  const QJsonArray seasons = json["seasons"].toArray();
  ASSERT_EQ(seasons.size(), 5);
  for (int i = 0; i < seasons.size(); ++i) {
    const QJsonObject s = seasons[i].toObject();
    EXPECT_THAT(s.keys(), ::testing::UnorderedElementsAre("season", "active_layer_m", "mean_c"));
    EXPECT_EQ(s["season"].toInt(), 2021 + i);
    // A warmer ground thaws deeper each summer, as the generator says.
    EXPECT_NEAR(s["active_layer_m"].toDouble(), sample.thaw.at(2021 + i), 0.15) << 2021 + i;
    // The yearly mean at 10 m rises 0.05 °C a year from -3 °C (the middle of the first year
    // lies half a year in).
    EXPECT_NEAR(s["mean_c"].toArray()[11].toDouble(), -3 + 0.05 * (i + 0.5), 0.02) << 2021 + i;
  }
  // The yearly range at depth now holds the year's warming too, which the generator's
  // figure leaves out: the depth lies below it.
  EXPECT_GT(json["zaa_m"].toDouble(), sample.zeroAmplitude);
  const QJsonObject trend = json["trend"].toObject();
  EXPECT_THAT(trend.keys(), ::testing::UnorderedElementsAre("c_per_decade", "stderr", "years"));
  EXPECT_NEAR(trend["c_per_decade"].toDouble(), 0.5, 0.05);
  EXPECT_TRUE(trend["stderr"].isDouble());
  EXPECT_LT(trend["stderr"].toDouble(), 0.05);
  EXPECT_EQ(trend["years"].toInt(), 5);
  EXPECT_THAT(ind.toText().toStdString(), HasSubstr("на глубине 10.00 м: +0.5"));
}

TEST(PermafrostIndicators, SeasonsFromJulyKeepASouthernSummerWhole) {
  // The generator's northern record moved on by half a year: the summer falls at the turn of
  // the year, and the record runs from 1 July 2021 to 30 June 2025.
  GeneratedSample sample = generate({QStringLiteral("--years"), QStringLiteral("4")});
  for (double& t : sample.set.MeasTime[0][0]) t += 181;
  const DepthString string(sample.set, 0, 0);
  EXPECT_EQ(string.time(0), day(2021, 7, 1));

  const PermafrostIndicators july = PermafrostIndicators::of(string, SeasonStart::July);
  ASSERT_EQ(july.seasons.size(), 4u);
  for (const auto& s : july.seasons) {
    EXPECT_TRUE(s.complete) << s.number;
    ASSERT_TRUE(s.activeLayer.thickness) << s.number << " " << s.activeLayer.note.toStdString();
    EXPECT_NEAR(*s.activeLayer.thickness, 1.3 * std::log(4.0), 0.15) << s.number;
  }
  EXPECT_EQ(july.seasons.front().number, 2021);
  ASSERT_TRUE(july.zeroAmplitude.depth);
  EXPECT_NEAR(*july.zeroAmplitude.depth, sample.zeroAmplitude, 0.15);
  EXPECT_EQ(july.trend.years, 4);
  EXPECT_THAT(july.toText().toStdString(), HasSubstr("    2021/22: 1.8"));
  EXPECT_THAT(july.toText().toStdString(), HasSubstr("сезоны: с июля по июнь"));

  // Calendar years cut the same record at its ends: half a year each, no number and no means.
  const PermafrostIndicators calendar = PermafrostIndicators::of(string, SeasonStart::Calendar);
  ASSERT_EQ(calendar.seasons.size(), 5u);
  const QJsonArray seasons = calendar.toJson()["seasons"].toArray();
  for (const int edge : {0, 4}) {
    const QJsonObject s = seasons[edge].toObject();
    EXPECT_FALSE(calendar.seasons[static_cast<size_t>(edge)].complete);
    EXPECT_TRUE(s["active_layer_m"].isNull()) << edge;
    EXPECT_THAT(calendar.seasons[static_cast<size_t>(edge)].activeLayer.note.toStdString(),
                HasSubstr("неполный сезон"));
    for (const auto& m : s["mean_c"].toArray()) EXPECT_TRUE(m.isNull()) << edge;
  }
  EXPECT_EQ(calendar.trend.years, 3);

  // Which season a moment belongs to, and where seasons begin and end.
  const struct {
    double t;
    SeasonStart start;
    int season;
  } cases[] = {
      {day(2022, 6, 30, 23), SeasonStart::July, 2021},
      {day(2022, 7, 1), SeasonStart::July, 2022},
      {day(2022, 6, 30, 23), SeasonStart::Calendar, 2022},
      {day(2022, 1, 1), SeasonStart::Calendar, 2022},
  };
  for (const auto& c : cases) EXPECT_EQ(ActiveLayer::seasonOf(c.t, c.start), c.season) << c.t;
  EXPECT_DOUBLE_EQ(ActiveLayer::seasonStart(2022, SeasonStart::July), day(2022, 7, 1));
  EXPECT_NEAR(ActiveLayer::seasonEnd(2022, SeasonStart::July), day(2023, 7, 1), 2.0 / 86400);
  EXPECT_EQ(PermafrostIndicators::seasonName(2099, SeasonStart::July), QStringLiteral("2099/00"));
  EXPECT_EQ(PermafrostIndicators::seasonStartNamed(QStringLiteral("july")), SeasonStart::July);
  EXPECT_EQ(PermafrostIndicators::seasonStartNamed(QStringLiteral("calendar")), SeasonStart::Calendar);
  EXPECT_FALSE(PermafrostIndicators::seasonStartNamed(QStringLiteral("winter")));
}

// One string, measurements every `hours` through the given calendar years; value(sensor,
// time) in hundredths.
MeasurementSet yearsOf(std::vector<int16_t> positions, int firstYear, int lastYear,
                       const std::function<int16_t(size_t, double)>& value, double hours = 24) {
  MeasurementSet set;
  set.reset(1);
  set.TkType[0][0] = 1;
  set.Distance[0][0] = std::move(positions);
  const size_t n = set.Distance[0][0].size();
  set.Temp[0][0].resize(n);
  std::vector<int16_t> row(n);
  for (double t = day(firstYear, 1, 1); t < day(lastYear + 1, 1, 1) - 1e-9; t += hours / 24) {
    for (size_t i = 0; i < n; ++i) row[i] = value(i, t);
    set.appendMeasurement(0, 0, t, 360, row.data());
  }
  return set;
}

int yearOf(double t) { return ActiveLayer::seasonOf(t, SeasonStart::Calendar); }

TEST(PermafrostIndicators, MeansNeedTheSensorsOwnWholeYear) {
  // A sensor silent from June to August: its mean would read the winter alone.
  const MeasurementSet silent = yearsOf({0, 100, 200}, 2022, 2022, [](size_t i, double t) -> int16_t {
    if (i == 1 && t >= day(2022, 6, 1) && t < day(2022, 9, 1)) return X;
    const bool summer = t >= day(2022, 6, 1) && t < day(2022, 9, 1);
    return static_cast<int16_t>(summer ? 500 : -300);
  });
  const PermafrostIndicators a = PermafrostIndicators::of(DepthString(silent, 0, 0));
  ASSERT_EQ(a.seasons.size(), 1u);
  EXPECT_TRUE(a.seasons[0].complete);
  EXPECT_TRUE(a.seasons[0].means[0]);
  EXPECT_FALSE(a.seasons[0].means[1]);
  EXPECT_TRUE(a.seasons[0].means[2]);

  // The poll period drops from a day to six hours in July: each day weighs the same.
  MeasurementSet mixed =
      yearsOf({0, 100}, 2022, 2022, [](size_t, double t) -> int16_t { return t < day(2022, 7, 1) ? -200 : 200; });
  const int16_t warm[] = {200, 200};
  for (double t = day(2022, 7, 1); t < day(2023, 1, 1); t += 1)
    for (const double h : {0.25, 0.5, 0.75}) mixed.appendMeasurement(0, 0, t + h, 360, warm);
  const PermafrostIndicators b = PermafrostIndicators::of(DepthString(mixed, 0, 0));
  ASSERT_TRUE(b.seasons[0].means[0]);
  EXPECT_NEAR(*b.seasons[0].means[0], (181 * -2.0 + 184 * 2.0) / 365, 1e-9);
}

TEST(PermafrostIndicators, TrendAtTheDeepestSensorWithMeans) {
  // Yearly means in hundredths by sensor (X: silent all year), from 2021 on.
  const struct {
    std::vector<std::vector<int16_t>> means;  // [sensor][year]
    std::optional<int> depthIndex;
    int years;
    std::optional<double> perDecade, stdError;
  } cases[] = {
      {{{100, 100, 100}, {-300, -290, -270}}, 1, 3, 1.5, std::sqrt(0.01 / 6 / 2) * 10},
      {{{100, 100}, {-300, -290}}, 1, 2, 1.0, std::nullopt},
      {{{100}, {-300}}, 1, 1, std::nullopt, std::nullopt},
      // A silent deepest sensor gives way to the one above it.
      {{{-300, -290, -270}, {X, X, X}}, 0, 3, 1.5, std::sqrt(0.01 / 6 / 2) * 10},
      // A deepest sensor with a single year cannot give a slope; the one above can.
      {{{-300, -280, -260}, {X, X, -100}}, 0, 3, 2.0, 0.0},
      {{{X, X}, {X, X}}, std::nullopt, 0, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const int years = static_cast<int>(c.means[0].size());
    const MeasurementSet set = yearsOf({0, 500}, 2021, 2021 + years - 1, [&](size_t i, double t) {
      return c.means[i][static_cast<size_t>(yearOf(t) - 2021)];
    });
    const PermafrostIndicators ind = PermafrostIndicators::of(DepthString(set, 0, 0));
    const auto& trend = ind.trend;
    EXPECT_EQ(trend.depthIndex, c.depthIndex) << c.years;
    EXPECT_EQ(trend.years, c.years);
    ASSERT_EQ(trend.perDecade.has_value(), c.perDecade.has_value()) << c.years;
    if (c.perDecade) {
      EXPECT_NEAR(*trend.perDecade, *c.perDecade, 1e-9) << c.years;
    }
    ASSERT_EQ(trend.stdError.has_value(), c.stdError.has_value()) << c.years;
    if (c.stdError) {
      EXPECT_NEAR(*trend.stdError, *c.stdError, 1e-9) << c.years;
    }
    if (c.perDecade) {
      // The line runs through the mean season and the mean value.
      EXPECT_NEAR(*trend.at(trend.centreSeason), trend.centreValue, 1e-12);
    } else {
      EXPECT_FALSE(trend.at(2021));
    }
    const QJsonObject json = ind.toJson()["trend"].toObject();
    EXPECT_EQ(json["c_per_decade"].isNull(), !c.perDecade);
    EXPECT_EQ(json["stderr"].isNull(), !c.stdError);
  }
}

TEST(PermafrostIndicators, StringWithoutIndicatorsSaysWhy) {
  MeasurementSet set;
  set.reset(1);
  set.TkType[0][0] = 1;
  set.Distance[0][0] = {0, 100};
  set.Temp[0][0].resize(2);
  const PermafrostIndicators empty = PermafrostIndicators::of(DepthString(set, 0, 0));
  EXPECT_EQ(empty.problem, QStringLiteral("в термокосе нет замеров"));
  EXPECT_TRUE(empty.seasons.empty());
  EXPECT_THAT(empty.toText().toStdString(), HasSubstr("нет замеров"));
  EXPECT_TRUE(empty.toJson()["zaa_m"].isNull());
  EXPECT_EQ(empty.toJson()["trend"].toObject()["years"].toInt(), 0);
  set.TkType[0][0] = 4;
  EXPECT_THAT(PermafrostIndicators::of(DepthString(set, 0, 0)).problem.toStdString(), HasSubstr("другие величины"));
}

}  // namespace
