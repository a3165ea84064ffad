#include <cmath>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "graph/AxisFit.h"
#include "graph/GraphScales.h"

namespace {

constexpr double kSecond = 1.0 / 86400.0;
constexpr double kHour = 1.0 / 24.0;

double day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *DateTimeValue::encode(y, m, d, h, mi, s); }

// The plot is filled: both ends beyond the data, by at most a twentieth of their span.
void expectFilled(const FittedAxis& f, double min, double max, double leastSpan) {
  const double span = std::max(max - min, leastSpan);
  const double widen = (span - (max - min)) / 2;
  EXPECT_LT(f.range.min, min);
  EXPECT_GT(f.range.max, max);
  EXPECT_LE(min - widen - f.range.min, span * AxisFit::MostMargin * 1.000001);
  EXPECT_LE(f.range.max - max - widen, span * AxisFit::MostMargin * 1.000001);
}

}  // namespace

TEST(AxisFit, ValueAxesEndOnRoundValuesJustBeyondTheData) {
  const struct {
    double min, max;
    double rangeMin, rangeMax, grid;
  } cases[] = {
      {-15, 9, -16, 10, 5},                // a season of a shallow sensor: not -30 … 20
      {-5, 3, -5.2, 3.2, 1},               //
      {-3, 7, -3.5, 7.5, 1},               //
      {-0.5, -0.1, -0.52, -0.08, 0.05},    // a narrow profile
      {1, 12, 0.5, 12.5, 2},               // sensor numbers
      {20, 20, 19.9974, 20.0026, 0.0005},  // one point: the least span around it
      {-40, 60, -45, 65, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.min);
    const auto f = AxisFit::values(c.min, c.max, 0.005, LeastYTicks);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->range.min, c.rangeMin, 1e-9);
    EXPECT_NEAR(f->range.max, c.rangeMax, 1e-9);
    EXPECT_DOUBLE_EQ(YScaleSteps[static_cast<size_t>(f->gridIndex)], c.grid);
    expectFilled(*f, c.min, c.max, 0.005);
  }
  // Beyond what the coarsest grid can mark: no fit, the caller keeps its own rule.
  EXPECT_FALSE(AxisFit::values(-1e9, 1e9, 0.005, LeastYTicks));
}

TEST(AxisFit, TimeAxesEndOnCalendarTicks) {
  const double t = day(2026, 3, 10, 14, 25, 37);
  const struct {
    const char* what;
    double min, max;
    double rangeMin, rangeMax, gridSeconds;
  } cases[] = {
      // A month of data shows a month and two days, not two months.
      {"month", day(2026, 1, 1), day(2026, 1, 31), day(2025, 12, 31), day(2026, 2, 1), 432000},
      {"day of hours", day(2026, 3, 10), day(2026, 3, 11), day(2026, 3, 10) - kHour, day(2026, 3, 11) + kHour, 21600},
      {"one point", t, t, t - 11 * kSecond, t + 11 * kSecond, 1},
      {"season", day(2025, 10, 1), day(2026, 4, 30, 12), day(2025, 9, 21), day(2026, 5, 11), 2592000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = AxisFit::time(c.min, c.max, 20 * kSecond, LeastXTicks);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->range.min, c.rangeMin, 1e-7);
    EXPECT_NEAR(f->range.max, c.rangeMax, 1e-7);
    EXPECT_DOUBLE_EQ(XScaleSteps[static_cast<size_t>(f->gridIndex)], c.gridSeconds);
    expectFilled(*f, c.min, c.max, 20 * kSecond);
  }
}
