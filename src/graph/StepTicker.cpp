/*
 * Replaces QCustomPlot's tick generation with the callback's ticks, and falls back to the base
 * ticker when the callback gives none or too many. Labels are then thinned by the ticks' ordinals.
 */
#include "graph/StepTicker.h"

#include <QFontMetrics>

#include <utility>

namespace {

/// Steps at most: a hand-zoomed range far wider than the grid would otherwise ask for
/// thousands of ticks.
constexpr int kMostTicks = 60;
/// Least room between two labels, in pixels: along a horizontal axis, along a vertical one.
constexpr double kGapAcross = 10;
constexpr double kGapUp = 2;

}  // namespace

StepTicker::StepTicker(TickSource ticks, LabelSource label, QCPAxis* axis)
    : ticks_(std::move(ticks)), label_(std::move(label)), axis_(axis) {}

double StepTicker::axisLength() const {
  if (!axis_ || !axis_->axisRect()) return 0;
  return axis_->orientation() == Qt::Horizontal ? axis_->axisRect()->width() : axis_->axisRect()->height();
}

void StepTicker::generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                          QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) {
  const std::vector<AxisTick> chosen = ticks_ ? ticks_(range.lower, range.upper) : std::vector<AxisTick>{};
  // A limit of kMostTicks steps allows at most kMostTicks + 1 ticks.
  if (chosen.empty() || chosen.size() > static_cast<size_t>(kMostTicks) + 1) {
    QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    return;
  }
  ticks.clear();
  for (const AxisTick& t : chosen) ticks.append(t.value);
  if (subTicks) {
    subTicks->clear();
    // Ticks 0, 10 and 20 give sub-ticks 5 and 15.
    for (qsizetype i = 1; i < ticks.size(); ++i) subTicks->append((ticks[i - 1] + ticks[i]) / 2);
  }
  if (!tickLabels) return;
  tickLabels->clear();
  for (const double t : ticks) tickLabels->append(label_ ? label_(t) : QString::number(t));
  if (!axis_) return;

  const bool across = axis_->orientation() == Qt::Horizontal;
  const QFontMetrics metrics(axis_->tickLabelFont());
  std::vector<double> centres, extents;
  std::vector<long long> ordinals;
  for (qsizetype i = 0; i < ticks.size(); ++i) {
    centres.push_back(axis_->coordToPixel(ticks[i]));
    // On a horizontal axis each label's width is measured; on a vertical one, the font's line
    // height.
    extents.push_back(across ? metrics.horizontalAdvance((*tickLabels)[i]) : metrics.height());
    ordinals.push_back(chosen[static_cast<size_t>(i)].ordinal);
  }
  if (!across) {  // pixels grow downwards
    // Negated so that the centres grow upwards on the screen.
    for (double& c : centres) c = -c;
  }
  const int stride = AxisTicks::labelStride(centres, extents, ordinals, across ? kGapAcross : kGapUp);
  // Recorded even when nothing is thinned, so a later comparison of lengths has a value to use.
  thinnedFor_ = axisLength();
  if (stride <= 1) return;
  for (qsizetype i = 0; i < ticks.size(); ++i)
    if (((ordinals[static_cast<size_t>(i)] % stride) + stride) % stride != 0) (*tickLabels)[i].clear();
}
