#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"

/// One thermal string seen along depth: its sensors ordered from the shallowest down, each
/// sensor's depth in metres (position code / 100, never the rounded label), and its
/// measurements ordered by time. The set itself is never sorted (it keeps the order of the
/// file); this view keeps index tables instead. It refers to the set, which must outlive it
/// and stay unchanged. Plain logic, any thread that owns the set.
class DepthString {
 public:
  /// The string tk of logger; problem() tells why it has no depth views.
  DepthString(const MeasurementSet& set, int logger, int tk);

  /// Empty when the string has depth views; otherwise the reason, in Russian, for the user:
  /// another quantity (type 4), fewer than two sensors, a position given twice, or no string.
  const QString& problem() const { return problem_; }
  bool usable() const { return problem_.isEmpty(); }

  const MeasurementSet& set() const { return set_; }
  int logger() const { return logger_; }
  int tk() const { return tk_; }

  /// Sensors in depth order: the set's sensor index of each and its depth in metres.
  int sensorCount() const { return static_cast<int>(sensors_.size()); }
  int sensorIndex(int i) const { return sensors_[static_cast<size_t>(i)]; }
  double depth(int i) const { return depths_[static_cast<size_t>(i)]; }
  const std::vector<double>& depths() const { return depths_; }

  /// Measurements in time order (equal times keep the file's order).
  int measurementCount() const { return static_cast<int>(order_.size()); }
  /// The set's measurement index of the k-th measurement in time order.
  int measurementIndex(int k) const { return order_[static_cast<size_t>(k)]; }
  double time(int k) const { return set_.MeasTime[logger_][tk_][order_[static_cast<size_t>(k)]]; }
  /// The raw value (hundredths, NoTempValue when missing) of depth-ordered sensor i at the
  /// k-th measurement in time order.
  int16_t raw(int i, int k) const {
    return set_.Temp[logger_][tk_][sensors_[static_cast<size_t>(i)]][order_[static_cast<size_t>(k)]];
  }

  /// Position in time order of the measurement nearest to t (the earlier one on a tie);
  /// -1 when the string has no measurement.
  int nearest(double t) const;
  /// First position in time order whose time is not before t.
  int lowerBound(double t) const;

  /// A profile: the temperature in °C of every sensor in depth order at the k-th
  /// measurement in time order, NaN where the value is missing.
  std::vector<double> profile(int k) const;

  /// Depth in metres of a position code.
  static double depthOf(int16_t distance) { return distance / 100.0; }
  /// The usable strings of a logger (indices of the set).
  static std::vector<int> usableStrings(const MeasurementSet& set, int logger);

 private:
  const MeasurementSet& set_;
  int logger_;
  int tk_;
  QString problem_;
  std::vector<int> sensors_;
  std::vector<double> depths_;
  std::vector<int> order_;
};
