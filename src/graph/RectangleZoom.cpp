/*
 * Applies a finished drag to the scales: it zooms in, goes back, or is ignored.
 */
#include "graph/RectangleZoom.h"

#include <algorithm>
#include <cstdlib>

bool RectangleZoom::finish(QPoint press, QPoint release, QPointF pressAt, QPointF releaseAt, GraphScales& scales) {
  const QPoint d = release - press;
  // Press (10, 10) and release (30, 20): the height of 10 fails the threshold, so nothing changes.
  if (std::abs(d.x()) <= DragThreshold || std::abs(d.y()) <= DragThreshold) return false;
  if (d.x() > 0 && d.y() > 0) {
    // Only the first zoom of a series saves the ranges, so going back skips every nested zoom.
    if (!zoomed_) {
      unzoomedX_ = scales.x;
      unzoomedY_ = scales.y;
      zoomed_ = true;
    }
    scales.x = {std::min(pressAt.x(), releaseAt.x()), std::max(pressAt.x(), releaseAt.x())};
    scales.y = {std::min(pressAt.y(), releaseAt.y()), std::max(pressAt.y(), releaseAt.y())};
  } else if (zoomed_) {
    scales.x = unzoomedX_;
    scales.y = unzoomedY_;
    zoomed_ = false;
  }
  scales.AdjustXScaleIndex();
  scales.AdjustYScaleIndex();
  return true;
}
