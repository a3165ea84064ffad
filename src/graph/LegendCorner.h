#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <vector>

/// Where a chart's legend goes: the corner of the plot area where it covers no point.
namespace LegendCorner {

enum class Corner { BottomRight, TopRight, BottomLeft, TopLeft };

/// The corner of area whose box of size box holds none of points (pixel positions), tried
/// bottom right, top right, bottom left, top left; the one covering the fewest points when
/// every corner covers some. Bottom right for an empty area.
Corner pick(const QRectF& area, const QSizeF& box, const std::vector<QPointF>& points);

/// The box of size box in corner of area.
QRectF boxAt(const QRectF& area, const QSizeF& box, Corner corner);

}  // namespace LegendCorner
