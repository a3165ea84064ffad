/*
 * Builds the sensor and measurement index tables for one string, or records a problem and leaves
 * every table empty. Sensors are ordered by a stable sort of their position codes and rejected
 * when two codes are equal. Measurements are ordered by a stable sort of their times, which is
 * skipped when the times are already sorted. Every accessor then reads through these tables into
 * the unchanged set.
 */
#include "graph/DepthString.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
constexpr uint8_t kOtherQuantities = 4;
}  // namespace

DepthString::DepthString(const MeasurementSet& set, int logger, int tk) : set_(set), logger_(logger), tk_(tk) {
  // This check comes first because every later step indexes the set by tk.
  if (tk < 0 || tk >= set.tkCount(logger)) {
    problem_ = QStringLiteral("Нет такой термокосы.");
    return;
  }
  if (set.TkType[logger][tk] == kOtherQuantities) {
    problem_ = QStringLiteral("Термокоса измеряет другие величины: профиль по глубине не строится.");
    return;
  }
  const auto& distances = set.Distance[logger][tk];
  if (distances.size() < 2) {
    problem_ = QStringLiteral("Для профиля по глубине нужно не меньше двух датчиков.");
    return;
  }
  sensors_.resize(distances.size());
  std::iota(sensors_.begin(), sensors_.end(), 0);
  // A string listed out of order is still one string; its sensors are read by depth.
  std::stable_sort(sensors_.begin(), sensors_.end(), [&](int a, int b) { return distances[a] < distances[b]; });
  // After sorting, equal codes are neighbours, so one pass over adjacent pairs finds any
  // duplicate; codes 50, 150, 150 fail at the second 150 and report 1.5 m.
  for (size_t i = 1; i < sensors_.size(); ++i) {
    if (distances[sensors_[i]] == distances[sensors_[i - 1]]) {
      problem_ = QStringLiteral("Два датчика термокосы стоят на одной глубине (%1 м): профиль по глубине не строится.")
                     .arg(depthOf(distances[sensors_[i]]));
      // Cleared so that an unusable string reports zero sensors.
      sensors_.clear();
      return;
    }
  }
  depths_.reserve(sensors_.size());
  for (const int s : sensors_) depths_.push_back(depthOf(distances[s]));

  const auto& times = set.MeasTime[logger][tk];
  order_.resize(times.size());
  std::iota(order_.begin(), order_.end(), 0);
  // A stable sort keeps equal times in the file's order.
  if (!std::is_sorted(times.begin(), times.end()))
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return times[a] < times[b]; });
}

int DepthString::lowerBound(double t) const {
  const auto& times = set_.MeasTime[logger_][tk_];
  // This is a binary search over order_, which is valid because order_ is sorted by the time of
  // each referenced measurement.
  const auto it = std::partition_point(order_.begin(), order_.end(), [&](int m) { return times[m] < t; });
  return static_cast<int>(it - order_.begin());
}

int DepthString::nearest(double t) const {
  if (order_.empty()) return -1;
  const int k = lowerBound(t);
  if (k == 0) return 0;
  if (k == measurementCount()) return k - 1;
  // For times 1 and 3 and t = 2, k is 1, and 2 - 1 <= 3 - 2 picks position 0, the earlier one.
  return t - time(k - 1) <= time(k) - t ? k - 1 : k;
}

std::vector<double> DepthString::profile(int k) const {
  // Starts as all NaN, so a k out of range returns NaN at every depth.
  std::vector<double> out(sensors_.size(), std::numeric_limits<double>::quiet_NaN());
  if (k < 0 || k >= measurementCount()) return out;
  for (int i = 0; i < sensorCount(); ++i) {
    const int16_t v = raw(i, k);
    if (v != NoTempValue) out[static_cast<size_t>(i)] = v / 100.0;
  }
  return out;
}

std::vector<int> DepthString::usableStrings(const MeasurementSet& set, int logger) {
  std::vector<int> out;
  for (int k = 0; k < set.tkCount(logger); ++k)
    if (DepthString(set, logger, k).usable()) out.push_back(k);
  return out;
}
