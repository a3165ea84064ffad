#include <cmath>

#include <gmock/gmock.h>

#include "PermafrostSample.h"
#include "base/DateTimeValue.h"
#include "graph/ActiveLayer.h"
#include "graph/DepthStatistics.h"
#include "graph/DepthString.h"
#include "graph/DepthTimeGrid.h"

namespace {

constexpr int16_t X = NoTempValue;

// One logger with one string: positions, measurement times and values[sensor][measurement]
// in hundredths.
MeasurementSet makeString(std::vector<int16_t> positions, const std::vector<double>& times,
                          const std::vector<std::vector<int16_t>>& values, uint8_t type = 1) {
  MeasurementSet set;
  set.reset(1);
  set.TkType[0][0] = type;
  set.Distance[0][0] = std::move(positions);
  set.Temp[0][0].resize(set.Distance[0][0].size());
  for (size_t m = 0; m < times.size(); ++m) {
    std::vector<int16_t> row;
    row.reserve(values.size());
    for (const auto& sensor : values) row.push_back(sensor[m]);
    set.appendMeasurement(0, 0, times[m], 360, row.data());
  }
  return set;
}

double day(int y, int m, int d, int h = 0) { return *DateTimeValue::encode(y, m, d, h); }

TEST(DepthString, DepthIsThePositionCodeInMetresReadInDepthOrder) {
  // 250 is 2.5 m, not the label 2; the string lists its sensors out of order.
  const MeasurementSet set = makeString({250, -50, 100}, {1.0}, {{7}, {3}, {5}});
  const DepthString s(set, 0, 0);
  ASSERT_TRUE(s.usable()) << s.problem().toStdString();
  EXPECT_THAT(s.depths(), ::testing::ElementsAre(-0.5, 1.0, 2.5));
  EXPECT_EQ(s.sensorIndex(0), 1);
  EXPECT_THAT(s.profile(0), ::testing::ElementsAre(0.03, 0.05, 0.07));
}

TEST(DepthString, StringsWithoutDepthViewsSayWhy) {
  const struct {
    std::vector<int16_t> positions;
    uint8_t type;
    const char* reason;
  } cases[] = {
      {{0, 100, 200}, 4, "другие величины"},
      {{100}, 1, "не меньше двух датчиков"},
      {{}, 1, "не меньше двух датчиков"},
      {{0, 100, 100, 200}, 1, "на одной глубине"},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<int16_t>> values(c.positions.size(), std::vector<int16_t>{100});
    const MeasurementSet set = makeString(c.positions, {1.0}, values, c.type);
    const DepthString s(set, 0, 0);
    EXPECT_FALSE(s.usable());
    EXPECT_THAT(s.problem().toStdString(), ::testing::HasSubstr(c.reason));
    // Nothing downstream invents numbers for such a string.
    EXPECT_TRUE(DepthStatistics::compute(s, 0, 10).depths.empty());
    EXPECT_TRUE(ActiveLayer::seasons(s).empty());
    const DepthTimeGrid g = DepthTimeGrid::build(s, 0, 2, 0, 2, 4, 4);
    EXPECT_TRUE(std::all_of(g.cells().begin(), g.cells().end(), [](double v) { return std::isnan(v); }));
  }
  EXPECT_FALSE(DepthString(makeString({0, 100}, {}, {{}, {}}), 0, 1).usable());
}

TEST(DepthString, LoggerWithSeveralStringsOffersEachUsableOne) {
  MeasurementSet set = makeString({0, 100}, {}, {{}, {}});
  set.addString(0, 7, 4, {0, 100, 200});      // another quantity
  set.addString(0, 8, 1, {0, 50, 100, 150});  // a second thermal string
  EXPECT_THAT(DepthString::usableStrings(set, 0), ::testing::ElementsAre(0, 2));
}

TEST(DepthString, NearestMeasurementInTimeOrder) {
  // Stored out of time order; the view reads them by time.
  const MeasurementSet set = makeString({0, 100}, {3.0, 1.0, 2.0}, {{30, 10, 20}, {31, X, 21}});
  const DepthString s(set, 0, 0);
  EXPECT_EQ(s.time(0), 1.0);
  EXPECT_EQ(s.nearest(-5), 0);
  EXPECT_EQ(s.nearest(1.4), 0);
  EXPECT_EQ(s.nearest(1.5), 0);  // a tie takes the earlier
  EXPECT_EQ(s.nearest(1.6), 1);
  EXPECT_EQ(s.nearest(99), 2);
  const auto p = s.profile(s.nearest(1.0));
  EXPECT_DOUBLE_EQ(p[0], 0.10);
  EXPECT_TRUE(std::isnan(p[1]));  // a missing value stays missing
}

TEST(DepthStatistics, TrumpetMatchesHandTable) {
  // Three sensors, five measurements; the last lies outside the period, one value is
  // missing and the deepest sensor is silent throughout.
  const MeasurementSet set = makeString({0, 100, 200}, {1, 2, 3, 4, 9},
                                        {{-150, 250, 1000, 30, 9999}, {-100, X, -20, -40, 9999}, {X, X, X, X, 9999}});
  const DepthString s(set, 0, 0);
  const DepthStatistics st = DepthStatistics::compute(s, 1, 4);
  EXPECT_EQ(st.measurements, 4);
  ASSERT_EQ(st.depths.size(), 3u);
  EXPECT_EQ(st.depths[0].count, 4);
  EXPECT_DOUBLE_EQ(st.depths[0].min, -1.5);
  EXPECT_DOUBLE_EQ(st.depths[0].mean, (-1.5 + 2.5 + 10 + 0.3) / 4);
  EXPECT_DOUBLE_EQ(st.depths[0].max, 10.0);
  EXPECT_EQ(st.depths[1].count, 3);
  EXPECT_DOUBLE_EQ(st.depths[1].min, -1.0);
  EXPECT_DOUBLE_EQ(st.depths[1].mean, (-1.0 - 0.2 - 0.4) / 3);
  EXPECT_DOUBLE_EQ(st.depths[1].max, -0.2);
  EXPECT_EQ(st.depths[2].count, 0);
  EXPECT_TRUE(std::isnan(st.depths[2].max));
  EXPECT_DOUBLE_EQ(st.longestGap, 1.0);

  // A period with no measurement at all.
  const DepthStatistics none = DepthStatistics::compute(s, 5, 8);
  EXPECT_EQ(none.measurements, 0);
  EXPECT_EQ(none.depths[0].count, 0);
  EXPECT_DOUBLE_EQ(none.longestGap, 3.0);
}

TEST(DepthStatistics, DefaultPeriodIsTheLastTwelveMonths) {
  const MeasurementSet set =
      makeString({0, 100}, {day(2022, 3, 1), day(2023, 3, 14), day(2024, 3, 15, 12)}, {{1, 2, 3}, {4, 5, 6}});
  const DepthStatistics st = DepthStatistics::lastTwelveMonths(DepthString(set, 0, 0));
  EXPECT_DOUBLE_EQ(st.from, day(2023, 3, 15, 12));
  EXPECT_EQ(st.measurements, 1);
}

DepthStatistics maxima(const std::vector<double>& depths, const std::vector<double>& max) {
  DepthStatistics st;
  st.measurements = 1;
  for (size_t i = 0; i < depths.size(); ++i) {
    const bool known = !std::isnan(max[i]);
    st.depths.push_back({depths[i], known ? 1 : 0, max[i], max[i], max[i]});
  }
  return st;
}

TEST(ActiveLayer, ThawDepthFromSeasonMaxima) {
  const double nan = std::nan("");
  const struct {
    std::vector<double> depths, max;
    std::optional<double> thickness;
    const char* note;
  } cases[] = {
      {{0, 1, 2, 3}, {5, 1, -1, -3}, 1.5, ""},             // between two sensors
      {{0, 1, 2, 3}, {5, 1, 0, -3}, 2.0, ""},              // just reaches 0 at a sensor
      {{0, 1, 2, 3}, {5, 1, nan, -3}, 1.0 + 2.0 / 4, ""},  // a silent sensor is passed over
      {{0, 0.5, 3}, {8, -2, 1}, 3.0, "глубже термокосы"},  // warm at the bottom: past the string
      {{0, 1, 2, 3}, {4, 3, 2, 0.5}, std::nullopt, "глубже термокосы"},
      {{0, 1, 2}, {-0.5, -1, -2}, std::nullopt, "нет оттаивания"},
      {{-0.5, 0, 1}, {12, -0.2, -1}, std::nullopt, "нет оттаивания"},  // only the air is warm
      {{0, 1}, {nan, -1}, std::nullopt, "нет данных"},
  };
  for (const auto& c : cases) {
    const ActiveLayerSeason s = ActiveLayer::fromMaxima(maxima(c.depths, c.max));
    if (std::string(c.note) == "глубже термокосы" && c.thickness) {
      EXPECT_FALSE(s.thickness);  // "past the string" carries no number
      EXPECT_EQ(s.note.toStdString(), c.note);
      continue;
    }
    ASSERT_EQ(s.thickness.has_value(), c.thickness.has_value()) << c.note;
    if (c.thickness) {
      EXPECT_NEAR(*s.thickness, *c.thickness, 1e-12);
    }
    EXPECT_EQ(s.note.toStdString(), c.note);
  }
}

TEST(ActiveLayer, SeasonsOfASyntheticStringFindTheKnownThawDepth) {
  PermafrostSample sample;  // thaws to 1.3 ln 4 = 1.80 m, between the sensors at 1.5 and 2 m
  const MeasurementSet set = sample.build();
  const DepthString s(set, 0, 0);
  const auto seasons = ActiveLayer::seasons(s);
  ASSERT_EQ(seasons.size(), 3u);
  // The rule interpolates the maxima of the two enclosing sensors linearly.
  const double a = sample.seasonMax(1.5), b = sample.seasonMax(2.0);
  const double expected = 1.5 + a / (a - b) * 0.5;
  for (const auto& season : seasons) {
    ASSERT_TRUE(season.thickness) << season.year << " " << season.note.toStdString();
    EXPECT_NEAR(*season.thickness, expected, 0.01) << season.year;
    EXPECT_EQ(season.measurements, (season.year == 2024 ? 366 : 365) * 4);
  }
  EXPECT_EQ(seasons[0].year, 2021);

  sample.mean = -15;  // the surface never reaches 0
  EXPECT_EQ(ActiveLayer::seasons(DepthString(sample.build(), 0, 0))[1].note.toStdString(), "нет оттаивания");
  sample.mean = -0.5;  // thaws to 4.1 m, past a 3 m string
  sample.depths = {0, 1, 2, 3};
  const MeasurementSet shallow = sample.build();
  EXPECT_EQ(ActiveLayer::seasons(DepthString(shallow, 0, 0))[1].note.toStdString(), "глубже термокосы");
}

TEST(ActiveLayer, SeasonWithMonthsMissingGivesNoNumber) {
  PermafrostSample sample;
  MeasurementSet set = sample.build();
  // Drop June to September 2022: the thaw's peak is unknown.
  MeasurementSet gap;
  gap.reset(1);
  gap.Distance = set.Distance;
  gap.TkSn = set.TkSn;
  gap.TkType = set.TkType;
  gap.Temp[0][0].resize(set.Distance[0][0].size());
  std::vector<int16_t> row(set.Distance[0][0].size());
  for (int m = 0; m < set.measurementCount(0, 0); ++m) {
    const double t = set.MeasTime[0][0][m];
    if (t >= day(2022, 6, 1) && t < day(2022, 10, 1)) continue;
    for (size_t i = 0; i < row.size(); ++i) row[i] = set.Temp[0][0][i][m];
    gap.appendMeasurement(0, 0, t, 360, row.data());
  }
  const auto seasons = ActiveLayer::seasons(DepthString(gap, 0, 0));
  ASSERT_EQ(seasons.size(), 3u);
  EXPECT_TRUE(seasons[0].thickness);
  EXPECT_FALSE(seasons[1].thickness);
  EXPECT_THAT(seasons[1].note.toStdString(), ::testing::HasSubstr("неполный сезон"));
  EXPECT_TRUE(seasons[2].thickness);
}

TEST(ZeroAmplitude, DepthWhereTheYearlyRangeFallsBelowATenth) {
  PermafrostSample sample;
  const MeasurementSet set = sample.build();
  const DepthString s(set, 0, 0);
  const ZeroAmplitude z = ZeroAmplitude::of(DepthStatistics::lastTwelveMonths(s));
  ASSERT_TRUE(z.depth) << z.note.toStdString();
  // The wave's range falls to 0.1 °C at 1.3 ln 240 = 7.1 m, between the sensors at 6 and 8 m.
  EXPECT_GT(*z.depth, 6);
  EXPECT_LT(*z.depth, 8);

  // The wave's range, 24 e^(-z / 1.3) °C, falls to 0.1 °C at 7.12 m. Read on a logarithmic
  // scale, the ranges of the sensors at 6 and 8 m (rounded to hundredths) give it back within
  // 0.15 m; a straight line between them puts it near 7.5 m.
  EXPECT_NEAR(*z.depth, sample.damping * std::log(2 * sample.amplitude / 0.1), 0.15);

  // Logarithmic in the range between the last sensor above 0.1 °C and the first below it; a
  // range that rounds to nothing counts as half a hundredth.
  const struct {
    double below;
    double depth;
  } cases[] = {
      {0.05, 4 + std::log(0.3 / 0.1) / std::log(0.3 / 0.05) * 2},
      {0.0, 4 + std::log(0.3 / 0.1) / std::log(0.3 / 0.005) * 2},
  };
  for (const auto& c : cases) {
    DepthStatistics year;
    year.from = 0;
    year.to = 365;
    const double ranges[] = {5, 1, 0.3, c.below, 0.02};
    for (int i = 0; i < 5; ++i) year.depths.push_back({2.0 * i, 100, -ranges[i] / 2, 0, ranges[i] / 2});
    const ZeroAmplitude table = ZeroAmplitude::of(year);
    ASSERT_TRUE(table.depth) << c.below;
    EXPECT_NEAR(*table.depth, c.depth, 1e-9) << c.below;
  }

  const ZeroAmplitude shortYear = ZeroAmplitude::of(DepthStatistics::compute(s, day(2022, 1, 1), day(2022, 6, 30)));
  EXPECT_FALSE(shortYear.depth);
  EXPECT_EQ(shortYear.note.toStdString(), "нет полного года данных");

  sample.depths = {0, 1, 2, 3};
  const MeasurementSet shallow = sample.build();
  const ZeroAmplitude below = ZeroAmplitude::of(DepthStatistics::lastTwelveMonths(DepthString(shallow, 0, 0)));
  EXPECT_FALSE(below.depth);
  EXPECT_EQ(below.note.toStdString(), "ниже термокосы");
}

TEST(DepthTimeGrid, InterpolatesBetweenSensorsAndLeavesMissingBlank) {
  // Sensors at 0 and 2 m; the third measurement lacks the upper value.
  const MeasurementSet set = makeString({0, 200}, {0, 1, 2}, {{1000, 400, X}, {-200, 0, 600}});
  const DepthString s(set, 0, 0);
  // One column per measurement; rows every 0.5 m from -1 to 3 m.
  const DepthTimeGrid g = DepthTimeGrid::build(s, -0.5, 2.5, -1, 3, 3, 8);
  EXPECT_DOUBLE_EQ(g.depthAt(2), 0.25);
  EXPECT_NEAR(g.at(0, 2), 10 + (-2 - 10) * 0.125, 1e-9);
  EXPECT_NEAR(g.at(1, 4), 4 + (0 - 4) * 0.625, 1e-9);
  for (int y = 0; y < 8; ++y) EXPECT_TRUE(std::isnan(g.at(2, y))) << y;  // the missing value blanks its column
  for (const int y : {0, 1, 6, 7})  // never beyond the shallowest or the deepest sensor
    EXPECT_TRUE(std::isnan(g.at(0, y))) << y;
  double lo = 0, hi = 0;
  ASSERT_TRUE(g.valueRange(lo, hi));
  EXPECT_DOUBLE_EQ(lo, 10 + (-2 - 10) * 0.875);
  EXPECT_DOUBLE_EQ(hi, 8.5);
}

TEST(DepthTimeGrid, ColumnsAverageManyMeasurementsAndGapsStayBlank) {
  // Daily measurements on days 0..3, then a gap until day 20.
  const MeasurementSet set =
      makeString({0, 100}, {0, 1, 2, 3, 20}, {{100, 300, 500, 700, 900}, {100, 300, 500, 700, 900}});
  const DepthString s(set, 0, 0);
  const DepthTimeGrid coarse = DepthTimeGrid::build(s, 0, 4, 0, 1, 1, 1);  // days 0..3 in one column
  EXPECT_NEAR(coarse.at(0, 0), 4.0, 1e-9);
  const DepthTimeGrid fine = DepthTimeGrid::build(s, 0, 21, 0, 1, 42, 1);  // half a day per column
  EXPECT_NEAR(fine.at(0, 0), 1.0, 1e-9);
  EXPECT_NEAR(fine.at(1, 0), 3.0, 1e-9);    // day 0.75 holds none and takes the nearest, day 1
  EXPECT_TRUE(std::isnan(fine.at(20, 0)));  // day 10.25 lies in the gap
  EXPECT_NEAR(fine.at(40, 0), 9.0, 1e-9);
}

TEST(DepthTimeGrid, ZeroIsothermFollowsTheCrossing) {
  // +2 °C at the surface, -2 °C at 2 m, all the time: the 0 °C line lies at 1 m.
  const MeasurementSet set = makeString({0, 200}, {0, 1, 2, 3}, {{200, 200, 200, 200}, {-200, -200, -200, -200}});
  const DepthTimeGrid g = DepthTimeGrid::build(DepthString(set, 0, 0), 0, 4, 0, 2, 8, 10);
  const auto segments = g.isotherm();
  ASSERT_EQ(segments.size(), 7u);  // one per pair of neighbouring columns
  for (const auto& seg : segments) {
    EXPECT_NEAR(seg.z0, 1.0, 1e-9);
    EXPECT_NEAR(seg.z1, 1.0, 1e-9);
  }
}

}  // namespace
