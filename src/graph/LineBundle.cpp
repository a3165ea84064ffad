/*
 * Draws every visible line of a GraphContent as one plottable, reading the points from each line
 * at each redraw. It reports its key and value ranges from the content's visible extents, so axis
 * rescaling follows the lines. The key axis can be horizontal or vertical; draw maps each point to
 * pixels accordingly. setMarkers chooses whether point markers are drawn, their size and which
 * line gets squares instead of circles.
 */
#include "graph/LineBundle.h"

#include <QPolygonF>

#include <algorithm>
#include <vector>

#include "graph/GraphColours.h"
#include "graph/GraphContent.h"
#include "graph/GraphLine.h"

LineBundle::LineBundle(QCPAxis* keyAxis, QCPAxis* valueAxis, const GraphContent& content, CircleMarker circle)
    : QCPAbstractPlottable(keyAxis, valueAxis), content_(content), circle_(std::move(circle)) {
  // Antialiasing is off and nothing is selectable; selectTest returning -1 also keeps every click
  // from hitting the bundle.
  setAntialiased(false);
  setAntialiasedScatters(false);
  setSelectable(QCP::stNone);
}

void LineBundle::setMarkers(bool dots, int size, int trackedLine) {
  dots_ = dots;
  size_ = size;
  trackedLine_ = trackedLine;
}

double LineBundle::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange LineBundle::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  const auto e = content_.visibleExtents();
  foundRange = e.has_value();
  if (!e) return {};
  // When the key axis is the plot's xAxis the X extents are the key range; otherwise X and Y trade
  // places, as for a sensor graph whose keys lie on Y. foundRange is false with no visible line.
  return keyAxis() == parentPlot()->xAxis ? QCPRange(e->minX, e->maxX) : QCPRange(e->minY, e->maxY);
}

QCPRange LineBundle::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
  const auto e = content_.visibleExtents();
  foundRange = e.has_value();
  if (!e) return {};
  return keyAxis() == parentPlot()->xAxis ? QCPRange(e->minY, e->maxY) : QCPRange(e->minX, e->maxX);
}

void LineBundle::draw(QCPPainter* painter) {
  QCPAxis* key = keyAxis();
  QCPAxis* value = valueAxis();
  if (!key || !value) return;
  // The orientation decides which pixel coordinate the key gives, so one drawing path serves both
  // axis layouts.
  const bool keyIsX = key->orientation() == Qt::Horizontal;
  QPolygonF polyline;
  std::vector<std::pair<double, double>> points;
  const auto& lines = content_.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const GraphLine* line = lines[i];
    if (!line->visible() || line->count() == 0) continue;
    points.clear();
    line->forEachPoint([&points](double k, double v) { points.emplace_back(k, v); });
    // Lines without ascending keys are sorted by key so the polyline does not zigzag; a stable
    // sort keeps points with equal keys in their order.
    if (!line->keysAscending())
      std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    polyline.resize(static_cast<qsizetype>(points.size()));
    for (size_t p = 0; p < points.size(); ++p) {
      const double kp = key->coordToPixel(points[p].first);
      const double vp = value->coordToPixel(points[p].second);
      polyline[static_cast<qsizetype>(p)] = keyIsX ? QPointF(kp, vp) : QPointF(vp, kp);
    }
    const QColor colour = rgbColour(line->colour());
    painter->setPen(QPen(colour, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(polyline);
    if (!dots_) continue;
    // trackedLine_ is 1-based, so line i is tracked when i + 1 equals it; its points are squares,
    // and every other line stamps the circle pixmap centred by half its width.
    if (static_cast<int>(i) + 1 == trackedLine_) {
      const QCPScatterStyle square(QCPScatterStyle::ssSquare, colour, colour, size_);
      square.applyTo(painter, QPen(colour));
      for (const QPointF& p : polyline) square.drawShape(painter, p);
    } else {
      const QPixmap marker = circle_(colour, size_);
      const double half = marker.width() / 2.0;
      for (const QPointF& p : polyline) painter->drawPixmap(qRound(p.x() - half), qRound(p.y() - half), marker);
    }
  }
}

// Draws nothing, so the bundle has no legend icon.
void LineBundle::drawLegendIcon(QCPPainter*, const QRectF&) const {}
