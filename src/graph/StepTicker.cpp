#include "graph/StepTicker.h"

#include <utility>

namespace {

/// A hand-zoomed range far wider than the grid would otherwise ask for thousands of ticks.
constexpr double kMostTicks = 60;

}  // namespace

StepTicker::StepTicker(StepSource step, LabelSource label) : step_(std::move(step)), label_(std::move(label)) {}

double StepTicker::getTickStep(const QCPRange& range) {
  const double s = step_ ? step_() : 0;
  if (s <= 0 || range.size() / s > kMostTicks) return QCPAxisTicker::getTickStep(range);
  return s;
}

int StepTicker::getSubTickCount(double) { return 1; }

QString StepTicker::getTickLabel(double tick, const QLocale&, QChar, int) {
  return label_ ? label_(tick) : QString::number(tick);
}
