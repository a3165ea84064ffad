/*
 * Places the ticks of value and time axes and picks which of them carry labels. time picks a
 * generator by step: multiples below a day, daysOfMonth below 20 days, months above that. Each
 * returns ticks in ascending order with an ordinal tied to the calendar position. labelStride
 * tries strides 1, 2, … over those ordinals.
 */
#include "graph/AxisTicks.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSecondsPerDay = 86400;
// A tick a hair outside the range, by rounding, still belongs to it.
constexpr double kEdge = 1e-9;

// Rounds towards minus infinity where / truncates: -1 over 12 gives -1, not 0.
long long floorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

const QDate& epoch() {
  static const QDate day0(1899, 12, 30);
  return day0;
}

double serialOf(const QDate& date) { return static_cast<double>(epoch().daysTo(date)); }
QDate dateOf(double serial) { return epoch().addDays(static_cast<qint64>(std::floor(serial))); }

// Ticks at multiples of `step` units (steps that divide a day).
std::vector<AxisTick> multiples(double min, double max, double step) {
  std::vector<AxisTick> ticks;
  // Nothing for a non-positive step, a reversed or NaN range, or more than 100000 ticks.
  if (!(step > 0) || !(max >= min) || (max - min) / step > 100000) return ticks;
  const auto first = static_cast<long long>(std::ceil(min / step - kEdge));
  const auto last = static_cast<long long>(std::floor(max / step + kEdge));
  for (long long n = first; n <= last; ++n) ticks.push_back({static_cast<double>(n) * step, n});
  return ticks;
}

std::vector<AxisTick> daysOfMonth(double min, double max, int everyDays) {
  std::vector<AxisTick> ticks;
  if (max - min > 100000) return ticks;
  QDate month = dateOf(min - kEdge);
  month = QDate(month.year(), month.month(), 1);
  const QDate end = dateOf(max + kEdge);
  for (; month <= end; month = month.addMonths(1)) {
    const long long monthIndex = month.year() * 12LL + month.month() - 1;
    const int days = month.daysInMonth();
    for (int day = 1; day <= days; day += everyDays) {
      // Day 31 of a 10-day row would stand a day before the 1st.
      if (everyDays > 1 && day + everyDays / 2 > days + 1) break;
      const double serial = serialOf(QDate(month.year(), month.month(), day));
      if (serial < min - kEdge || serial > max + kEdge) continue;
      // Daily ticks take the day count as their ordinal. Others take month index × 32 plus the
      // tick's place in the month, which stays under 32, so it never runs into the next month.
      const long long ordinal =
          everyDays == 1 ? static_cast<long long>(serial) : monthIndex * 32 + (day - 1) / everyDays;
      ticks.push_back({serial, ordinal});
    }
  }
  return ticks;
}

std::vector<AxisTick> months(double min, double max, int everyMonths) {
  std::vector<AxisTick> ticks;
  if (max - min > 4000000) return ticks;
  const QDate from = dateOf(min - kEdge);
  const QDate end = dateOf(max + kEdge);
  // The first month index at or before from that is a multiple of everyMonths: every 3 months from
  // May 2021 (index 24256) starts at 24255, which is April.
  long long index = floorDiv(from.year() * 12LL + from.month() - 1, everyMonths) * everyMonths;
  for (;; index += everyMonths) {
    // Converts the month index back to year and month; an invalid date or one past end stops the
    // loop.
    const QDate first(static_cast<int>(floorDiv(index, 12)), static_cast<int>(index - floorDiv(index, 12) * 12) + 1, 1);
    if (!first.isValid() || first > end) break;
    const double serial = serialOf(first);
    if (serial >= min - kEdge && serial <= max + kEdge) ticks.push_back({serial, index / everyMonths});
  }
  return ticks;
}

}  // namespace

std::vector<AxisTick> AxisTicks::value(double min, double max, double step) { return multiples(min, max, step); }

std::vector<AxisTick> AxisTicks::time(double min, double max, double stepSeconds) {
  if (!(stepSeconds > 0) || !(max >= min)) return {};
  // A 6-hour step becomes a quarter of a day.
  if (stepSeconds < kSecondsPerDay) return multiples(min, max, stepSeconds / kSecondsPerDay);
  const double days = stepSeconds / kSecondsPerDay;
  if (days < 20) return daysOfMonth(min, max, static_cast<int>(std::lround(days)));
  if (days < 300) {
    // 30 days, a sixth, a quarter and a half of a year: 1, 2, 3 and 6 months.
    const int everyMonths = days < 45 ? 1 : days < 75 ? 2 : days < 120 ? 3 : 6;
    return months(min, max, everyMonths);
  }
  // A step of 730 days rounds to 2 years, which gives ticks every 24 months.
  return months(min, max, 12 * std::max(1, static_cast<int>(std::lround(days / 365.25))));
}

int AxisTicks::labelStride(const std::vector<double>& centres, const std::vector<double>& extents,
                           const std::vector<long long>& ordinals, double gap) {
  const size_t n = std::min({centres.size(), extents.size(), ordinals.size()});
  if (n < 2) return 1;
  const long long most = std::max<long long>(1, ordinals[n - 1] - ordinals[0] + 1);
  for (long long k = 1; k <= most; ++k) {
    bool fits = true;
    long long previous = -1;
    for (size_t i = 0; i < n && fits; ++i) {
      // Keeps the remainder non-negative for negative ordinals: -3 % 2 is -1 in C++, and this
      // gives 1.
      if (((ordinals[i] % k) + k) % k != 0) continue;
      if (previous >= 0) {
        const auto p = static_cast<size_t>(previous);
        // Labels are centred on their ticks, so two neighbours need half of each extent plus gap
        // between their centres.
        fits = std::abs(centres[i] - centres[p]) >= (extents[i] + extents[p]) / 2 + gap;
      }
      previous = static_cast<long long>(i);
    }
    // A stride that labels no tick at all is no answer: some label always shows.
    if (fits && previous >= 0) return static_cast<int>(k);
  }
  // When no stride fits, the widest one tried is returned.
  return static_cast<int>(most);
}
