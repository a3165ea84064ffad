#include <QPoint>
#include <QPointF>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "graph/RectangleZoom.h"

namespace {

// Five days by 0 … 10 °C, on the 1-day and 1 °C steps.
GraphScales unzoomed() {
  GraphScales s;
  s.x = {0, 5};
  s.y = {0, 10};
  s.XScaleIndex = 9;
  s.YScaleIndex = 15;
  return s;
}

const QPoint kPress(100, 100);

// A drag from kPress by (dx, dy) pixels over the axis rectangle from pressAt to releaseAt.
bool drag(RectangleZoom& zoom, GraphScales& s, QPoint by, QPointF pressAt = {1, 8}, QPointF releaseAt = {2, 5}) {
  return zoom.finish(kPress, kPress + by, pressAt, releaseAt, s);
}

void expectScales(const GraphScales& s, AxisRange x, AxisRange y, int xIndex, int yIndex) {
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.y, y);
  EXPECT_EQ(s.XScaleIndex, xIndex);
  EXPECT_EQ(s.YScaleIndex, yIndex);
}

}  // namespace

TEST(RectangleZoom, DragsNoWiderOrTallerThanTheThresholdChangeNothing) {
  for (const QPoint by : {QPoint(0, 0), QPoint(16, 200), QPoint(200, 16), QPoint(-16, -200), QPoint(200, -16)}) {
    SCOPED_TRACE(testing::Message() << by.x() << ", " << by.y());
    RectangleZoom zoom;
    GraphScales s = unzoomed();
    s.XScaleIndex = 24;  // would change if the steps were refitted
    EXPECT_FALSE(drag(zoom, s, by));
    expectScales(s, {0, 5}, {0, 10}, 24, 15);
    EXPECT_FALSE(zoom.zoomed());
  }
}

TEST(RectangleZoom, ADragToTheLowerRightZoomsIntoTheRectangleOnFittedSteps) {
  RectangleZoom zoom;
  GraphScales s = unzoomed();
  // Press at the upper left: y falls from 8 to 5 °C on the way down.
  EXPECT_TRUE(drag(zoom, s, {17, 17}));
  expectScales(s, {1, 2}, {5, 8}, 11, 16);  // one day on 6 h, 3 °C on 0.5 °C
  EXPECT_TRUE(zoom.zoomed());
}

TEST(RectangleZoom, EveryOtherDirectionGoesBackToTheRangesBeforeTheFirstZoom) {
  for (const QPoint back : {QPoint(-40, -40), QPoint(40, -40), QPoint(-40, 40)}) {
    SCOPED_TRACE(testing::Message() << back.x() << ", " << back.y());
    RectangleZoom zoom;
    GraphScales s = unzoomed();
    ASSERT_TRUE(drag(zoom, s, {40, 40}));
    ASSERT_TRUE(drag(zoom, s, {40, 40}, {1.25, 7}, {1.5, 6}));  // deeper: still back to the first
    EXPECT_EQ(s.x, (AxisRange{1.25, 1.5}));
    EXPECT_TRUE(drag(zoom, s, back));
    expectScales(s, {0, 5}, {0, 10}, 9, 15);
    EXPECT_FALSE(zoom.zoomed());

    // The next zoom starts a new series from where the plot is now.
    s.x = {10, 15};
    ASSERT_TRUE(drag(zoom, s, {40, 40}, {11, 8}, {12, 5}));
    ASSERT_TRUE(drag(zoom, s, back));
    EXPECT_EQ(s.x, (AxisRange{10, 15}));
  }
}

TEST(RectangleZoom, WithoutAZoomOtherDirectionsKeepTheRangesButRefitTheSteps) {
  RectangleZoom zoom;
  GraphScales s = unzoomed();
  s.XScaleIndex = 24;
  s.YScaleIndex = 0;
  EXPECT_TRUE(drag(zoom, s, {-40, -40}));
  expectScales(s, {0, 5}, {0, 10}, 9, 15);
}
