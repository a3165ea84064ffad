/*
 * Turns a date request into record numbers by counting measurement periods back from now, and
 * fixes the times the two date pickers settle on; byDates uses recordNumber for both ends, then
 * clamps them to 1 .. total.
 */
#include "usb/UsbDownloadRange.h"

#include <algorithm>
#include <cmath>

namespace {

/// Record number of date d: total - k(d) while k(d) <= total, else 1. k is truncated toward
/// zero and kept inside the int range, so far-off dates cannot overflow.
long long recordNumber(int total, int periodHours, const QDateTime& now, const QDateTime& d) {
  const double hours = static_cast<double>(d.secsTo(now)) / 3600.0;
  // Example: with total 100 and period 2 h, a date 10 h ago gives k 5, record 95; a date 3 h ahead
  // gives trunc(-1.5) = -1, record 101, which byDates cuts to 100.
  const double k = std::trunc(std::clamp(hours / periodHours, -1e12, 1e12));
  if (k > total) return 1;
  return total - static_cast<long long>(k);
}

}  // namespace

UsbDownloadRange UsbDownloadRange::all(int total) { return {1, std::max(total, 0)}; }

UsbDownloadRange UsbDownloadRange::byDates(int total, int periodHours, const QDateTime& now, const QDateTime& from,
                                           const QDateTime& to) {
  if (total <= 0) return {1, 0};
  if (periodHours <= 0) return all(total);
  const long long first = std::max<long long>(recordNumber(total, periodHours, now, from), 1);
  const long long last = std::min<long long>(recordNumber(total, periodHours, now, to), total);
  // A start past the newest record gives first total + 1, which empty() reports.
  if (first > total) return {total + 1, total};
  return {static_cast<int>(first), static_cast<int>(last)};
}

QDateTime UsbDownloadRange::firstPickerClosed(const QDateTime& d, const QDateTime& now) {
  const QDateTime t = d > now ? now : d;
  return QDateTime(t.date(), QTime(0, 0));
}

QDateTime UsbDownloadRange::lastPickerClosed(const QDateTime& d, const QDateTime& now) {
  const QDateTime t = d > now ? now : d;
  if (t.date() < now.date()) return QDateTime(t.date().addDays(1), QTime(0, 0)).addSecs(-1);
  return now;
}
