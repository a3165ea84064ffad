#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "graph/DepthStatistics.h"

class DepthString;

/// Where a season begins: 1 January (calendar years), or 1 July for the southern hemisphere,
/// whose summer spans the turn of the year. A season is numbered by the year it starts in.
enum class SeasonStart { Calendar, July };

/// The active layer of one thaw season: the deepest depth at which the season's maximum
/// temperature reaches 0 °C, interpolated linearly between the two sensors that enclose it.
struct ActiveLayerSeason {
  int year = 0;                     ///< the year the season starts in
  std::optional<double> thickness;  ///< metres
  /// Why there is no thickness ("глубже термокосы", "нет оттаивания", an incomplete
  /// season, no data); empty with a thickness.
  QString note;
  int measurements = 0;
};

class ActiveLayer {
 public:
  /// Longest gap in days a season may have; a longer one may have hidden the thaw's peak.
  static constexpr double MaxGapDays = 31;

  /// Every season from the one of the string's first measurement to the one of its last;
  /// calendar years unless told otherwise.
  static std::vector<ActiveLayerSeason> seasons(const DepthString& string, SeasonStart start = SeasonStart::Calendar);
  /// The thaw depth of season number from its statistics, with the completeness rule: a
  /// season with a gap longer than MaxGapDays gives no number, except a thaw past the string.
  static ActiveLayerSeason ofSeason(const DepthStatistics& season, int number);
  /// The thaw depth read from the maxima of one season (no completeness check).
  static ActiveLayerSeason fromMaxima(const DepthStatistics& season);
  /// The day counts of the first and the last second of season number.
  static double seasonStart(int number, SeasonStart start);
  static double seasonEnd(int number, SeasonStart start);
  /// The number of the season that holds day count t.
  static int seasonOf(double t, SeasonStart start);
  /// The day counts of 1 January 00:00 and of 31 December 23:59:59 of year.
  static double yearStart(int year) { return seasonStart(year, SeasonStart::Calendar); }
  static double yearEnd(int year) { return seasonEnd(year, SeasonStart::Calendar); }
};
