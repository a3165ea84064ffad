/*
 * Puts a legend box into the corner of a plot area where it hides the fewest data points. pick
 * places the box in each corner in turn with boxAt and counts the pixel points inside it.
 */
#include "graph/LegendCorner.h"

#include <algorithm>

namespace LegendCorner {

QRectF boxAt(const QRectF& area, const QSizeF& box, Corner corner) {
  const bool right = corner == Corner::BottomRight || corner == Corner::TopRight;
  const bool bottom = corner == Corner::BottomRight || corner == Corner::BottomLeft;
  // The box sits against the right or bottom edge when chosen, otherwise against the left or top.
  const double x = right ? area.right() - box.width() : area.left();
  const double y = bottom ? area.bottom() - box.height() : area.top();
  return QRectF(x, y, box.width(), box.height());
}

Corner pick(const QRectF& area, const QSizeF& box, const std::vector<QPointF>& points) {
  if (area.isEmpty()) return Corner::BottomRight;
  Corner best = Corner::BottomRight;
  // -1 means no corner has been counted yet.
  long long fewest = -1;
  for (const Corner corner : {Corner::BottomRight, Corner::TopRight, Corner::BottomLeft, Corner::TopLeft}) {
    const QRectF at = boxAt(area, box, corner);
    const auto covered =
        std::count_if(points.begin(), points.end(), [&at](const QPointF& p) { return at.contains(p); });
    // The first corner that covers nothing wins at once, so the loop's order is the order of
    // preference.
    if (covered == 0) return corner;
    // The strict < keeps the earlier corner on ties: counts 3, 1, 1, 2 choose TopRight.
    if (fewest < 0 || covered < fewest) {
      fewest = covered;
      best = corner;
    }
  }
  return best;
}

}  // namespace LegendCorner
