/*
 * Sums up a string's ascending times: count, first and last, the median positive step as the
 * period, and every step over three periods as a gap.
 */
#include "archive/StringSpan.h"

#include <algorithm>

StringSpan StringSpan::of(const std::vector<int64_t>& times) {
  StringSpan span;
  span.count = static_cast<int64_t>(times.size());
  if (times.empty()) return span;
  span.first = times.front();
  span.last = times.back();
  std::vector<int64_t> steps;
  steps.reserve(times.size());
  for (size_t i = 1; i < times.size(); ++i)
    if (times[i] > times[i - 1]) steps.push_back(times[i] - times[i - 1]);
  if (steps.empty()) return span;
  // The median, not the mean: the gaps themselves must not stretch the period they are
  // measured by.
  std::vector<int64_t> sorted = steps;
  // With an even count this is the lower middle. Steps 10, 10, 20, 60 give index 1, so the period
  // is 10, and the 60 step (over 30) becomes a gap.
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  span.period = *middle;
  for (size_t i = 1; i < times.size(); ++i)
    if (times[i] - times[i - 1] > 3 * span.period) span.gaps.push_back({times[i - 1], times[i]});
  return span;
}
