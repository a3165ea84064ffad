#pragma once

#include <qcustomplot.h>

#include <functional>

/// Axis ticks on the graph window's fixed grid: one tick per grid step, one sub-tick
/// between, labels by a callback. Both are asked at every replot, so they follow the scales.
class StepTicker : public QCPAxisTicker {
 public:
  using StepSource = std::function<double()>;
  using LabelSource = std::function<QString(double tick)>;

  StepTicker(StepSource step, LabelSource label);

 protected:
  double getTickStep(const QCPRange& range) override;
  int getSubTickCount(double tickStep) override;
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;

 private:
  StepSource step_;
  LabelSource label_;
};
