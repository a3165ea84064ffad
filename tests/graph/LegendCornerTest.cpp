/*
 * Checks where a graph's legend box goes. Corners are tried in the order bottom right, top right,
 * bottom left, top left, and the first whose box covers no plotted point wins; when every corner
 * covers some, the one covering fewest wins.
 */
#include <gtest/gtest.h>

#include "graph/LegendCorner.h"

using LegendCorner::Corner;

// A profile's legend goes to the first corner, bottom right first, where it covers no point.
TEST(LegendCorner, PicksTheCornerWhereTheLegendCoversNoPoint) {
  const QRectF area(0, 0, 400, 300);
  const QSizeF box(100, 60);
  const QPointF bottomRight(380, 280), topRight(380, 20), bottomLeft(20, 280), topLeft(20, 20), middle(200, 150);
  const struct {
    const char* name;
    std::vector<QPointF> points;
    Corner corner;
  } cases[] = {
      {"no points", {}, Corner::BottomRight},
      {"only the middle", {middle}, Corner::BottomRight},
      {"deepest point bottom right", {middle, bottomRight}, Corner::TopRight},
      {"both right corners", {bottomRight, topRight}, Corner::BottomLeft},
      {"all but the top left", {bottomRight, topRight, bottomLeft}, Corner::TopLeft},
      {"every corner, fewest top right",
       {bottomRight, bottomRight, topRight, bottomLeft, bottomLeft, topLeft, topLeft},
       Corner::TopRight},
  };
  // In the last case the corners cover two, one, two and two points, so top right wins.
  for (const auto& c : cases) EXPECT_EQ(LegendCorner::pick(area, box, c.points), c.corner) << c.name;
  // A point on the box's edge counts as covered.
  EXPECT_EQ(LegendCorner::pick(area, box, {QPointF(300, 240)}), Corner::TopRight);
  // With an empty plot area the first corner is chosen.
  EXPECT_EQ(LegendCorner::pick(QRectF(), box, {middle}), Corner::BottomRight);
  EXPECT_EQ(LegendCorner::boxAt(area, box, Corner::TopLeft), QRectF(0, 0, 100, 60));
  EXPECT_EQ(LegendCorner::boxAt(area, box, Corner::BottomRight), QRectF(300, 240, 100, 60));
}
