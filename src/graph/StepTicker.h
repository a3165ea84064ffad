#pragma once

#include <qcustomplot.h>

#include <functional>
#include <vector>

#include "graph/AxisTicks.h"

/// Axis ticks on the graph window's grid: the ticks a callback chooses (see AxisTicks), one
/// sub-tick between each two, and labels by a callback. Labels that would run into each
/// other are thinned by the label collision rule (AxisTicks::labelStride) on the axis's
/// pixels and label font; the grid keeps every tick. Both callbacks are asked at every
/// replot, so the ticks follow the scales.
class StepTicker : public QCPAxisTicker {
 public:
  using TickSource = std::function<std::vector<AxisTick>(double min, double max)>;
  using LabelSource = std::function<QString(double tick)>;

  /// axis: the axis this ticker serves, for its pixels and label font; without one, no
  /// label is thinned.
  StepTicker(TickSource ticks, LabelSource label, QCPAxis* axis = nullptr);

  void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision, QVector<double>& ticks,
                QVector<double>* subTicks, QVector<QString>* tickLabels) override;

  /// Pixels along the axis that the last labels were thinned for; a redraw after the
  /// axis changed its length thins them anew.
  double thinnedForLength() const { return thinnedFor_; }
  /// The axis's current length in pixels.
  double axisLength() const;

 private:
  TickSource ticks_;
  LabelSource label_;
  QCPAxis* axis_;
  double thinnedFor_ = -1;
};
