/*
 * Tests GraphScales, which keeps the x and y AxisRange of the chart together with an index into a
 * table of grid steps for each axis and the zoom-enable flags that follow from those indexes.
 * ViewAll fits data extents onto round ends, or falls back to a default around the current time
 * when there are none. Zoom, wheel and pan calls move between steps or along them. RestoreYAxis
 * and RestoreYAxisShowing bring back a saved y range, and trackPoint keeps a live point in view.
 * TimeLabelPattern, TimeLabelFormat and FormatGraphValue turn a step or a value into label text
 * for a locale.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/DateTimeValue.h"
#include "graph/GraphScales.h"

namespace {

// Date values count days, so a second is 1/86400.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kTol = 1e-9;

// Encoded day value; the optional is taken unchecked, so only valid dates may be passed.
double day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *DateTimeValue::encode(y, m, d, h, mi, s); }

}  // namespace

// One point has no span, so the finest x step (one second, index 24) is used. The span is 22 s,
// from t - 11 s to t + 11 s, and y is padded to 20 ± 0.0026. Zoom-in is off because no finer step
// exists.
TEST(GraphScalesViewAll, OnePointGetsTheLeastSpanOnOneSecondSteps) {
  GraphScales s;
  const double t = day(2026, 3, 10, 14, 25, 37);
  s.ViewAll(GraphExtents{t, t, 20.0, 20.0}, 0);
  EXPECT_EQ(s.XScaleIndex, 24);
  EXPECT_NEAR(s.x.min, t - 11 * kSecond, 1e-10);
  EXPECT_NEAR(s.x.max, t + 11 * kSecond, 1e-10);
  EXPECT_EQ(s.YScaleIndex, 25);
  EXPECT_NEAR(s.y.min, 19.9974, kTol);
  EXPECT_NEAR(s.y.max, 20.0026, kTol);
  EXPECT_FALSE(s.zoomInXEnabled);
  EXPECT_TRUE(s.zoomOutXEnabled);
}

// The data fill the plot: a month of a sensor between -15 and 9 °C is neither shown over
// two months nor over -30 … 20 °C.
TEST(GraphScalesViewAll, FillsThePlotWithTheDataOnRoundEnds) {
  // valueX makes x a value axis, as on a sensor graph, instead of a time axis.
  const struct {
    const char* what;
    GraphExtents data;
    bool valueX;
    AxisRange x, y;
    int xIndex, yIndex;
  } cases[] = {
      {"month",
       {day(2026, 1, 1), day(2026, 1, 31), -15, 9},
       false,
       {day(2025, 12, 31), day(2026, 2, 1)},
       {-16, 10},
       7,
       13},
      {"day of hours",
       {day(2026, 3, 10), day(2026, 3, 11), -5, 3},
       false,
       {day(2026, 3, 10) - 1.0 / 24, day(2026, 3, 11) + 1.0 / 24},
       {-5.2, 3.2},
       11,
       15},
      {"sensor graph", {-15, 9, 1, 12}, true, {-16, 10}, {0.5, 12.5}, 13, 14},
  };
  // Each case ends with every zoom enabled, because its indexes lie inside the step table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GraphScales s;
    s.setXValueAxis(c.valueX);
    s.ViewAll(c.data, 0);
    EXPECT_NEAR(s.x.min, c.x.min, 1e-7);
    EXPECT_NEAR(s.x.max, c.x.max, 1e-7);
    EXPECT_NEAR(s.y.min, c.y.min, kTol);
    EXPECT_NEAR(s.y.max, c.y.max, kTol);
    EXPECT_EQ(s.XScaleIndex, c.xIndex);
    EXPECT_EQ(s.YScaleIndex, c.yIndex);
    EXPECT_TRUE(s.zoomInXEnabled && s.zoomOutXEnabled && s.zoomInYEnabled && s.zoomOutYEnabled);
  }
}

// With no visible points the view uses now rounded to 10 s (…:37 becomes …:40), showing 50 s
// before and 10 s after, with y at ±5000 on index 6. Tracking-centred is cleared.
TEST(GraphScalesViewAll, NoVisiblePointsGivesTheDefaultScale) {
  GraphScales s;
  s.TrackingCentred = true;
  const double now = day(2026, 3, 10, 14, 25, 37);
  const double c = day(2026, 3, 10, 14, 25, 40);  // now rounded to 10 s
  s.ViewAll(std::nullopt, now);
  EXPECT_EQ(s.XScaleIndex, 23);
  EXPECT_NEAR(s.x.min, c - 50 * kSecond, 1e-10);
  EXPECT_NEAR(s.x.max, c + 10 * kSecond, 1e-10);
  EXPECT_EQ(s.YScaleIndex, 6);
  EXPECT_NEAR(s.y.min, -5000, kTol);
  EXPECT_NEAR(s.y.max, 5000, kTol);
  EXPECT_FALSE(s.TrackingCentred);
}

// At the finest x step a further zoomInX changes nothing. The wheel then zooms y alone, moving
// YScaleIndex up by one. Y stops at index 30, whose step of 0.00001 gives a 10-step span.
TEST(GraphScalesZoom, StopsAtTheFinestStepsAndTheWheelStillZoomsY) {
  GraphScales s;
  const double t = day(2026, 3, 10, 12);
  s.ViewAll(GraphExtents{t, t, 5.0, 6.0}, 0);
  ASSERT_EQ(s.XScaleIndex, 24);
  s.zoomInX();  // the fit's 22 s down to 6 steps of a second
  EXPECT_NEAR(s.x.span() * 86400, 6, 1e-4);
  const AxisRange x = s.x;
  s.zoomInX();
  EXPECT_EQ(s.XScaleIndex, 24);
  EXPECT_EQ(s.x, x);
  EXPECT_FALSE(s.zoomInXEnabled);

  const int y = s.YScaleIndex;
  s.wheel(true);
  EXPECT_EQ(s.XScaleIndex, 24);
  EXPECT_EQ(s.YScaleIndex, y + 1);
  EXPECT_TRUE(s.zoomOutYEnabled);

  // Y down to its finest step, then no further.
  for (int i = 0; i < 40; ++i) s.zoomInY();
  EXPECT_EQ(s.YScaleIndex, 30);
  EXPECT_FALSE(s.zoomInYEnabled);
  EXPECT_NEAR(s.y.span(), 10 * 0.00001, 1e-12);
}

// Index 0 is the coarsest x step, 730.5 days, and the range shows six such steps.
TEST(GraphScalesZoom, ZoomOutStopsAtTheCoarsestStep) {
  GraphScales s;
  s.x = {0, 10};
  s.ApplyXScale(true);
  for (int i = 0; i < 30; ++i) s.zoomOutX();
  EXPECT_EQ(s.XScaleIndex, 0);
  EXPECT_FALSE(s.zoomOutXEnabled);
  EXPECT_TRUE(s.zoomInXEnabled);
  EXPECT_NEAR(s.x.span(), 6 * 730.5, 1e-6);
}

// If a span is too wide for the coarsest step, ApplyYScale returns false and leaves the range
// untouched.
TEST(GraphScalesZoom, SpanBeyondTheCoarsestStepLeavesTheAxis) {
  GraphScales s;
  s.y = {-1e7, 1e7};
  EXPECT_FALSE(s.ApplyYScale(true));
  EXPECT_EQ(s.y, (AxisRange{-1e7, 1e7}));
  EXPECT_FALSE(s.zoomOutYEnabled);
  EXPECT_TRUE(s.zoomInYEnabled);
}

// Each pan moves one tenth of a grid step: 0.1 for a y step of 1 and 0.025 day for an x step of 6
// h. panUp lowers the y range and panLeft raises x, and opposite pans cancel exactly.
TEST(GraphScalesPan, MovesOneTenthOfTheStepAndKeepsTheIndexes) {
  GraphScales s;
  s.ViewAll(GraphExtents{100.0, 101.0, -5.0, 3.0}, 0);  // 6 h and 1 °C grid steps
  const GraphScales before = s;
  s.panUp();
  EXPECT_NEAR(s.y.min, before.y.min - 0.1, kTol);
  EXPECT_NEAR(s.y.max, before.y.max - 0.1, kTol);
  s.panLeft();
  EXPECT_NEAR(s.x.min, before.x.min + 0.1 * 0.25, kTol);
  s.panRight();
  s.panDown();
  EXPECT_NEAR(s.x.min, before.x.min, kTol);
  EXPECT_NEAR(s.y.min, before.y.min, kTol);
  EXPECT_EQ(s.XScaleIndex, before.XScaleIndex);
  EXPECT_EQ(s.YScaleIndex, before.YScaleIndex);
}

TEST(GraphScalesRestoreY, PicksTheStepBelowATenthOfTheSpan) {
  GraphScales s;
  // Span 10, a tenth is 1, matching step 1 at index 15; the range is kept as given.
  s.RestoreYAxis(0, 10);
  EXPECT_EQ(s.YScaleIndex, 15);
  EXPECT_EQ(s.y, (AxisRange{0, 10}));
  s.RestoreYAxis(-7.3, 2.1);  // span/10 = 0.94: first smaller step 0.5 (16), so index 15
  EXPECT_EQ(s.YScaleIndex, 15);
  EXPECT_EQ(s.y, (AxisRange{-7.3, 2.1}));  // as it was left, not widened to 10 steps
}

// Equal ends keep the step (0.1). The value is rounded to it, 3.14159 to 3.1, and 10 steps are
// centred there, giving 2.6 … 3.6.
TEST(GraphScalesRestoreY, EqualMinAndMaxKeepTheStepAndCentreOnTheRoundedValue) {
  GraphScales s;
  s.YScaleIndex = 18;  // 0.1
  s.RestoreYAxis(3.14159, 3.14159);
  EXPECT_EQ(s.YScaleIndex, 18);
  EXPECT_NEAR(s.y.min, 3.1 - 0.5, kTol);
  EXPECT_NEAR(s.y.max, 3.1 + 0.5, kTol);
}

TEST(GraphScalesTracking, KeepsAPointInViewThenFollowsItAcrossTheEdges) {
  GraphScales s;
  s.ViewAll(GraphExtents{100.0, 101.0, -5.0, 3.0}, 0);  // X 100 - 1 h … 101 + 1 h step 0.25, Y -5.2 … 3.2 step 1
  const AxisRange fitted = s.y;
  // A point inside the fitted view changes no range but sets tracking-centred.
  s.trackPoint(100.5, 2.2);
  EXPECT_TRUE(s.TrackingCentred);
  EXPECT_EQ(s.y, fitted);  // inside: the fit stays
  EXPECT_NEAR(s.x.min, 100.0 - 1.0 / 24, kTol);

  // x is snapped down to the step, 101.3 to 101.25, with 5 steps before and 1 after. Y keeps 9
  // steps below 7 and 1 above.
  s.trackPoint(101.3, 7.0);  // beyond both maxima
  EXPECT_NEAR(s.x.min, 101.25 - 5 * 0.25, kTol);
  EXPECT_NEAR(s.x.max, 101.25 + 0.25, kTol);
  EXPECT_EQ(s.y, (AxisRange{7 - 9, 7 + 1}));

  // At or below the minima the margins flip: 1 step before x 99 and 5 after, 1 step below y -2 and
  // 9 above.
  s.trackPoint(99.0, -2.0);  // at or below both minima
  EXPECT_NEAR(s.x.min, 99.0 - 0.25, kTol);
  EXPECT_NEAR(s.x.max, 99.0 + 5 * 0.25, kTol);
  EXPECT_EQ(s.y, (AxisRange{-3, 7}));

  // A first tick on a point out of view centres Y on it.
  GraphScales out;
  out.ViewAll(GraphExtents{100.0, 101.0, -5.0, 3.0}, 0);
  // 9.2 is rounded to the step of 1, and 10 steps are centred on 9, giving 4 … 14.
  out.trackPoint(100.5, 9.2);
  EXPECT_TRUE(out.TrackingCentred);
  EXPECT_EQ(out.y, (AxisRange{4, 14}));
}

TEST(TimeLabels, PatternFollowsTheStep) {
  const struct {
    double step;
    const char* pattern;
  } cases[] = {{1, "hh:nn:ss"},        {60, "hh:nn:ss"},       {120, "hh:nn"},         {21600, "hh:nn"},
               {43200, "dd/mm hh:nn"}, {86400, "dd/mm hh:nn"}, {172800, "dd/mm/yyyy"}, {63115200, "dd/mm/yyyy"}};
  for (const auto& c : cases) EXPECT_EQ(TimeLabelPattern(c.step), QString::fromLatin1(c.pattern)) << c.step;

  // TimeLabelFormat turns the pattern into a Qt date format, taking the separators from the
  // locale, such as the dots of the Russian locale.
  const QLocale ru(QLocale::Russian, QLocale::Russia);
  EXPECT_EQ(TimeLabelFormat(60, ru), "HH:mm:ss");
  EXPECT_EQ(TimeLabelFormat(43200, ru), "dd.MM HH:mm");
  EXPECT_EQ(TimeLabelFormat(172800, ru), "dd.MM.yyyy");
}

// Values keep at most three decimals and drop trailing zeros. -0.0001 rounds to "0" without a
// sign. The Russian locale groups thousands with a no-break space and uses a decimal comma, while
// the C locale does not group.
TEST(GraphValueFormat, GroupsDigitsAndDropsTrailingZeros) {
  const QLocale ru(QLocale::Russian, QLocale::Russia);
  const QString nbsp = QString(QChar(0x00A0));
  EXPECT_EQ(FormatGraphValue(0, ru), "0");
  EXPECT_EQ(FormatGraphValue(-0.0001, ru), "0");
  EXPECT_EQ(FormatGraphValue(20, ru), "20");
  EXPECT_EQ(FormatGraphValue(-5.5, ru), "-5,5");
  EXPECT_EQ(FormatGraphValue(0.12345, ru), "0,123");
  EXPECT_EQ(FormatGraphValue(12345.6789, ru), "12" + nbsp + "345,679");
  EXPECT_EQ(FormatGraphValue(1234.5, QLocale::c()), "1234.5");
}

TEST(GraphScalesRestore, ASavedRangeIsTakenOnlyWhereTheDataStayInView) {
  const struct {
    double savedMin, savedMax;
    bool taken;
    double min, max;
  } cases[] = {
      {-10, 10, true, -10, 10},                              // the data (-5 … 3) inside
      {-6, 4, true, -6, 4},      {0, 10, false, -5.2, 3.2},  // the coldest values below: the fit stays
      {1, 12, false, -5.2, 3.2},                             // a sensor graph's range on temperatures
      {-2, -2, true, -7, 3},                                 // an empty range keeps the step and centres
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.savedMin);
    GraphScales s;
    const GraphExtents data{0, 1, -5, 3};
    s.ViewAll(data, 0);
    ASSERT_NEAR(s.y.min, -5.2, 1e-9);
    EXPECT_EQ(s.RestoreYAxisShowing(c.savedMin, c.savedMax, data), c.taken);
    EXPECT_NEAR(s.y.min, c.min, 1e-9);
    EXPECT_NEAR(s.y.max, c.max, 1e-9);
  }
  // Without data the saved range is taken as it is.
  GraphScales s;
  EXPECT_TRUE(s.RestoreYAxisShowing(0, 10, std::nullopt));
  EXPECT_EQ(s.y, (AxisRange{0, 10}));
}
