#include "graph/DepthStatistics.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DayCount.h"
#include "graph/DepthString.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QDate kDayZero(1899, 12, 30);
}  // namespace

DepthStatistics DepthStatistics::compute(const DepthString& string, double from, double to) {
  DepthStatistics s;
  s.from = from;
  s.to = to;
  s.longestGap = std::max(0.0, to - from);
  if (!string.usable()) return s;
  const int n = string.sensorCount();
  const int first = string.lowerBound(from);
  int last = first;
  while (last < string.measurementCount() && string.time(last) <= to) ++last;
  s.measurements = last - first;
  if (s.measurements > 0) {
    double gap = string.time(first) - from;
    for (int k = first + 1; k < last; ++k) gap = std::max(gap, string.time(k) - string.time(k - 1));
    s.longestGap = std::max(gap, to - string.time(last - 1));
  }
  s.depths.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    DepthStat& d = s.depths[static_cast<size_t>(i)];
    d.depth = string.depth(i);
    int lo = 32767;
    int hi = -32768;
    long long sum = 0;
    for (int k = first; k < last; ++k) {
      const int16_t v = string.raw(i, k);
      if (v == NoTempValue) continue;
      ++d.count;
      sum += v;
      lo = std::min<int>(lo, v);
      hi = std::max<int>(hi, v);
    }
    if (d.count == 0) {
      d.min = d.mean = d.max = kNaN;
    } else {
      d.min = lo / 100.0;
      d.max = hi / 100.0;
      d.mean = static_cast<double>(sum) / d.count / 100.0;
    }
  }
  return s;
}

double DepthStatistics::twelveMonthsBefore(double t) {
  const DayCount end = DayCount::split(t);
  return static_cast<double>(kDayZero.daysTo(end.date.addYears(-1))) + end.secondOfDay / 86400.0;
}

DepthStatistics DepthStatistics::lastTwelveMonths(const DepthString& string) {
  if (!string.usable() || string.measurementCount() == 0) return compute(string, 0, 0);
  const double to = string.time(string.measurementCount() - 1);
  return compute(string, twelveMonthsBefore(to), to);
}

ZeroAmplitude ZeroAmplitude::of(const DepthStatistics& year) {
  ZeroAmplitude z;
  // A short or broken record shows a small range that says nothing about the ground.
  if (year.to - year.from < 364.5 || year.longestGap > MaxGapDays) {
    z.note = QStringLiteral("нет полного года данных");
    return z;
  }
  const DepthStat* above = nullptr;
  for (const DepthStat& d : year.depths) {
    if (d.count == 0) continue;
    // Values are hundredths, so the comparison is made on whole hundredths.
    const double amplitude = std::round((d.max - d.min) * 100.0) / 100.0;
    if (amplitude < Threshold) {
      if (!above) {
        z.depth = d.depth;
      } else {
        // The wave decays exponentially with depth, so the amplitude is interpolated on a
        // logarithmic scale; a straight line between two sensors lies above the curve and
        // puts the depth too deep. A range that rounds to nothing is taken as half a
        // hundredth, the most it can hide, so the logarithm stays finite.
        const double a0 = std::round((above->max - above->min) * 100.0) / 100.0;
        const double a1 = std::max(amplitude, AmplitudeFloor);
        z.depth = above->depth + std::log(a0 / Threshold) / std::log(a0 / a1) * (d.depth - above->depth);
      }
      return z;
    }
    above = &d;
  }
  z.note = above ? QStringLiteral("ниже термокосы") : QStringLiteral("нет данных");
  return z;
}
