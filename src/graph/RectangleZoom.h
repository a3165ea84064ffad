#pragma once

#include <QPoint>
#include <QPointF>

#include "graph/GraphScales.h"

/// Rectangle zoom of the graph window's plot and its undo, without widgets. Only a left
/// drag wider and taller than the threshold counts. A drag towards the lower right zooms
/// into the dragged rectangle, the first of a series remembering the ranges it left; a
/// counting drag in any other direction goes back to those ranges. UI thread only.
class RectangleZoom {
 public:
  /// Pixels, in both directions.
  static constexpr int DragThreshold = 16;

  /// A left drag from press to release, in pixels (y growing downwards) and in axis units
  /// as the chart maps those pixels. Returns whether the drag counted; the step indexes
  /// then follow the ranges, also when it neither zoomed nor went back.
  bool finish(QPoint press, QPoint release, QPointF pressAt, QPointF releaseAt, GraphScales& scales);

  bool zoomed() const { return zoomed_; }
  /// Forgets the ranges to go back to: a new show or "Показать всё" starts a new series,
  /// so an undo never brings back the ranges of an earlier graph.
  void reset() { zoomed_ = false; }

 private:
  bool zoomed_ = false;
  AxisRange unzoomedX_, unzoomedY_;
};
