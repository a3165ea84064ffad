#include "graph/AxisFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graph/AxisTicks.h"

namespace {

// A value a hair off a multiple of the step, by rounding, is still on it.
constexpr double kEdge = 1e-9;
// More ticks than this on the coarsest grid: the span is beyond what the tables can mark.
constexpr int kMostTicks = 100;

struct Candidate {
  double below = 0;  // the round value at or below the data's minimum, less the least margin
  double above = 0;  // the round value at or above the data's maximum, plus the least margin
};

AxisRange widened(double min, double max, double leastSpan) {
  if (max - min >= leastSpan) return {min, max};
  const double middle = (min + max) / 2;
  return {middle - leastSpan / 2, middle + leastSpan / 2};
}

// Walks the table from its coarsest step: the ends come from the coarsest step whose
// round values keep both margins within MostMargin, the grid from the coarsest step that
// still puts leastTicks ticks inside them.
template <class Snap, class Ticks>
std::optional<FittedAxis> fit(const AxisRange& data, int last, int leastTicks, Snap snap, Ticks ticks) {
  const double span = data.span();
  if (!(span > 0) || !std::isfinite(span)) return std::nullopt;
  const double least = span * AxisFit::LeastMargin;
  // Days since 1899 carry rounding of their magnitude: a second's margin must not fail by it.
  const double most =
      span * AxisFit::MostMargin * (1 + kEdge) + kEdge * std::max(std::abs(data.min), std::abs(data.max));
  std::optional<AxisRange> range;
  for (int i = 0; i <= last && !range; ++i) {
    const std::optional<Candidate> c = snap(i, data.min - least, data.max + least);
    if (c && data.min - c->below <= most && c->above - data.max <= most) range = AxisRange{c->below, c->above};
  }
  if (!range) return std::nullopt;
  for (int i = 0; i <= last; ++i) {
    const size_t count = ticks(i, *range);
    if (i == 0 && count > kMostTicks) return std::nullopt;
    if (count >= static_cast<size_t>(leastTicks)) return FittedAxis{*range, i};
  }
  return FittedAxis{*range, last};
}

}  // namespace

std::optional<FittedAxis> AxisFit::values(double min, double max, double leastSpan, int leastTicks) {
  const auto snap = [](int i, double low, double high) -> std::optional<Candidate> {
    const double step = YScaleSteps[static_cast<size_t>(i)];
    return Candidate{std::floor(low / step + kEdge) * step, std::ceil(high / step - kEdge) * step};
  };
  const auto ticks = [](int i, const AxisRange& r) {
    const double step = YScaleSteps[static_cast<size_t>(i)];
    return static_cast<size_t>(std::floor(r.max / step + kEdge) - std::ceil(r.min / step - kEdge) + 1);
  };
  return fit(widened(min, max, leastSpan), YScaleLast, leastTicks, snap, ticks);
}

std::optional<FittedAxis> AxisFit::time(double min, double max, double leastSpanDays, int leastTicks) {
  const auto snap = [](int i, double low, double high) -> std::optional<Candidate> {
    const double seconds = XScaleSteps[static_cast<size_t>(i)];
    // Calendar ticks stand at most a step and a day apart.
    const double reach = 2 * seconds / SecondsPerDay + 1;
    const std::vector<AxisTick> before = AxisTicks::time(low - reach, low, seconds);
    const std::vector<AxisTick> after = AxisTicks::time(high, high + reach, seconds);
    if (before.empty() || after.empty()) return std::nullopt;
    return Candidate{before.back().value, after.front().value};
  };
  const auto ticks = [](int i, const AxisRange& r) {
    const double seconds = XScaleSteps[static_cast<size_t>(i)];
    if (r.span() / (seconds / SecondsPerDay) > 10 * kMostTicks)
      return static_cast<size_t>(10) * static_cast<size_t>(kMostTicks);
    return AxisTicks::time(r.min, r.max, seconds).size();
  };
  return fit(widened(min, max, leastSpanDays), XScaleLast, leastTicks, snap, ticks);
}
