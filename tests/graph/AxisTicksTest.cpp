/*
 * Checks the axis tick makers used by the graphs: time ticks fall on calendar boundaries for each
 * step of the time scale table, value ticks on multiples of their step with a whole-number
 * ordinal, a value axis fitted by GraphScales on the 1-2-5 table, and the label stride that keeps
 * labels from overlapping. Expected ticks are compared as minute-precision text or plain numbers.
 */
#include <QDateTime>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "graph/AxisTicks.h"
#include "graph/GraphScales.h"

namespace {

// Turns a calendar date into the axis's day-count value; the encoder's result is taken unchecked,
// so the cases pass only real dates.
double day(int y, int m, int d, int h = 0, int mi = 0) { return *DateTimeValue::encode(y, m, d, h, mi); }

// Renders each tick as minute-precision text, so the comparison is exact despite the
// floating-point day values.
std::vector<QString> stamps(const std::vector<AxisTick>& ticks) {
  std::vector<QString> out;
  out.reserve(ticks.size());
  for (const AxisTick& t : ticks)
    out.push_back(DateTimeValue::toQDateTime(t.value).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  return out;
}

// Keeps only the tick positions and drops the ordinals.
std::vector<double> values(const std::vector<AxisTick>& ticks) {
  std::vector<double> out;
  out.reserve(ticks.size());
  for (const AxisTick& t : ticks) out.push_back(t.value);
  return out;
}

}  // namespace

// Each case picks a step by its index in XScaleSteps; only boundaries inside [min, max] count, so
// a range starting at 01:00 begins its 6-hour ticks at 06:00, not at midnight.
TEST(AxisTicks, TimeTicksFallOnCalendarBoundaries) {
  const struct {
    double min, max;
    int xScaleIndex;
    std::vector<QString> ticks;
  } cases[] = {
      // 6 hours: from midnight.
      {day(2026, 3, 10, 1),
       day(2026, 3, 11, 1),
       11,
       {"2026-03-10 06:00", "2026-03-10 12:00", "2026-03-10 18:00", "2026-03-11 00:00"}},
      // 1 day: every midnight.
      {day(2026, 2, 27, 12), day(2026, 3, 2, 12), 9, {"2026-02-28 00:00", "2026-03-01 00:00", "2026-03-02 00:00"}},
      // 10 days: the 1st, 11th and 21st; never the 31st, a day before the next 1st.
      {day(2026, 1, 5),
       day(2026, 3, 5),
       6,
       {"2026-01-11 00:00", "2026-01-21 00:00", "2026-02-01 00:00", "2026-02-11 00:00", "2026-02-21 00:00",
        "2026-03-01 00:00"}},
      // 5 days in February: 1, 6 … 26.
      {day(2026, 2, 1),
       day(2026, 2, 28),
       7,
       {"2026-02-01 00:00", "2026-02-06 00:00", "2026-02-11 00:00", "2026-02-16 00:00", "2026-02-21 00:00",
        "2026-02-26 00:00"}},
      // "30 days": month starts.
      {day(2026, 1, 15),
       day(2026, 5, 15),
       5,
       {"2026-02-01 00:00", "2026-03-01 00:00", "2026-04-01 00:00", "2026-05-01 00:00"}},
      // A quarter: January, April, July, October.
      {day(2025, 11, 1),
       day(2026, 11, 1),
       3,
       {"2026-01-01 00:00", "2026-04-01 00:00", "2026-07-01 00:00", "2026-10-01 00:00"}},
      // Half a year.
      {day(2025, 2, 1), day(2026, 8, 1), 2, {"2025-07-01 00:00", "2026-01-01 00:00", "2026-07-01 00:00"}},
      // A year, and two years on even years.
      {day(2023, 6, 1), day(2026, 6, 1), 1, {"2024-01-01 00:00", "2025-01-01 00:00", "2026-01-01 00:00"}},
      {day(2021, 6, 1), day(2027, 6, 1), 0, {"2022-01-01 00:00", "2024-01-01 00:00", "2026-01-01 00:00"}},
  };
  for (const auto& c : cases) {
    const double step = XScaleSteps[static_cast<size_t>(c.xScaleIndex)];
    SCOPED_TRACE(step);
    EXPECT_EQ(stamps(AxisTicks::time(c.min, c.max, step)), c.ticks);
  }
  // A reversed range (min 2 above max 1) yields no ticks at all.
  EXPECT_TRUE(AxisTicks::time(2, 1, 3600).empty());
}

TEST(AxisTicks, ValueTicksAreMultiplesOfTheStep) {
  // Both ends are multiples of 2, so both are ticks.
  EXPECT_EQ(values(AxisTicks::value(-4, 8, 2)), (std::vector<double>{-4, -2, 0, 2, 4, 6, 8}));
  // From -0.31 to 0.2 by 0.1: -0.3 … 0.2 gives six ticks, and the first ordinal is -0.3 / 0.1 =
  // -3.
  const std::vector<AxisTick> fine = AxisTicks::value(-0.31, 0.2, 0.1);
  ASSERT_EQ(fine.size(), 6u);
  EXPECT_NEAR(fine.front().value, -0.3, 1e-12);
  EXPECT_EQ(fine.front().ordinal, -3);
}

// A sensor graph's temperature axis takes the 1-2-5 steps, never the time steps.
TEST(AxisTicks, ASensorGraphFitsItsTemperatureAxisOnRoundSteps) {
  const struct {
    double minX, maxX;
    double step, min, max;
  } cases[] = {
      {-3, 7, 2, -3.5, 7.5},            // 10 °C of data: 2 °C steps
      {-0.5, -0.1, 0.1, -0.52, -0.08},  // a narrow profile: 0.1 °C steps
      {-40, 60, 20, -45, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxX);
    GraphScales s;
    s.setXValueAxis(true);
    s.ViewAll(GraphExtents{c.minX, c.maxX, 1, 5}, 0);
    EXPECT_DOUBLE_EQ(s.xStep(), c.step);
    EXPECT_NEAR(s.x.min, c.min, 1e-9);
    EXPECT_NEAR(s.x.max, c.max, 1e-9);
    for (const AxisTick& t : AxisTicks::value(s.x.min, s.x.max, s.xStep()))
      EXPECT_NEAR(t.value / c.step, std::round(t.value / c.step), 1e-9);
  }
  // Zooming walks the same table, down to its finest step.
  GraphScales s;
  s.setXValueAxis(true);
  s.ViewAll(GraphExtents{-3, 7, 1, 5}, 0);
  // One zoom-in from step 2 takes the next finer step of the table, 1.
  s.zoomInX();
  EXPECT_DOUBLE_EQ(s.xStep(), 1);
  // Forty zooms run past the table's end: the index stops at YScaleLast and zooming in is switched
  // off.
  for (int i = 0; i < 40; ++i) s.zoomInX();
  EXPECT_EQ(s.XScaleIndex, YScaleLast);
  EXPECT_FALSE(s.zoomInXEnabled);
}

TEST(AxisTicks, LabelStrideKeepsNeighbouringLabelsApart) {
  const struct {
    double spacing, width, gap;
    long long firstOrdinal;
    int stride;
  } cases[] = {
      {80, 60, 10, 0, 1},  // room enough
      {50, 60, 10, 0, 2}, {25, 60, 10, 0, 3}, {20, 60, 10, 7, 4}, {10, 60, 10, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spacing);
    std::vector<double> centres, extents;
    std::vector<long long> ordinals;
    for (int i = 0; i < 12; ++i) {
      centres.push_back(i * c.spacing);
      extents.push_back(c.width);
      ordinals.push_back(c.firstOrdinal + i);
    }
    // Labels need width + gap = 70 px between centres: spacing 50 needs stride 2 (100 px), 25
    // needs 3 (75 px), 10 needs 7 (70 px).
    const int stride = AxisTicks::labelStride(centres, extents, ordinals, c.gap);
    EXPECT_EQ(stride, c.stride);
    // The labelled ticks really are apart.
    double last = -1e9;
    for (size_t i = 0; i < centres.size(); ++i) {
      // Only ticks whose ordinal is a multiple of the stride are labelled, so with the first
      // ordinal 7 and stride 4 the labels fall on 8, 12 and so on.
      if (ordinals[i] % stride != 0) continue;
      EXPECT_GE(centres[i] - last, c.width + c.gap);
      last = centres[i];
    }
  }
  // A single tick has no neighbour to collide with, so however wide its label, the stride stays 1.
  EXPECT_EQ(AxisTicks::labelStride({0}, {500}, {3}, 10), 1);
}
