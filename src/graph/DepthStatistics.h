#pragma once

#include <QString>

#include <optional>
#include <vector>

class DepthString;

/// The temperatures of one depth over a period, in °C; min, mean and max are NaN when the
/// sensor has no value in the period (count 0).
struct DepthStat {
  double depth = 0;  ///< metres
  int count = 0;     ///< values present
  double min = 0;
  double mean = 0;
  double max = 0;
};

/// Minimum, mean and maximum at each depth of a string over a closed period [from, to]
/// (day counts): the "trumpet" of a season, and what the active-layer and zero-amplitude
/// rules read. Missing values are left out of every figure.
struct DepthStatistics {
  double from = 0;
  double to = 0;
  int measurements = 0;  ///< measurements of the string inside the period
  /// Longest stretch of the period, in days, with no measurement, the stretches from the
  /// period's start to the first measurement and from the last one to its end included (the
  /// whole period when it holds none).
  double longestGap = 0;
  std::vector<DepthStat> depths;  ///< in depth order, one per sensor

  static DepthStatistics compute(const DepthString& string, double from, double to);
  /// The default period: the twelve months up to the string's last measurement.
  static DepthStatistics lastTwelveMonths(const DepthString& string);
  /// The first day count of the twelve months that end at t.
  static double twelveMonthsBefore(double t);
};

/// The depth where the annual amplitude (max - min over a twelve-month period) falls below
/// 0.1 °C, interpolated on a logarithmic scale of the amplitude (it decays exponentially with
/// depth) between the last sensor above it and the first below it. Without a depth the note
/// says why: below the string, or the period is not a whole year of data.
struct ZeroAmplitude {
  std::optional<double> depth;  ///< metres
  QString note;

  static constexpr double Threshold = 0.1;
  /// The amplitude taken for a sensor whose range rounds to 0 (values are hundredths).
  static constexpr double AmplitudeFloor = 0.005;
  /// Longest gap in days that a year of data may have and still count as whole.
  static constexpr double MaxGapDays = 31;
  static ZeroAmplitude of(const DepthStatistics& year);
};
