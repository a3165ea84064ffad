#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "graph/DepthStatistics.h"

class DepthString;

/// The active layer of one thaw season: the deepest depth at which the season's maximum
/// temperature reaches 0 °C, interpolated linearly between the two sensors that enclose it.
/// A season is a calendar year (the thaw of either hemisphere falls inside one).
struct ActiveLayerSeason {
  int year = 0;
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

  /// Every calendar year from the string's first measurement to its last.
  static std::vector<ActiveLayerSeason> seasons(const DepthString& string);
  /// The thaw depth read from the maxima of one season (no completeness check).
  static ActiveLayerSeason fromMaxima(const DepthStatistics& season);
  /// The day counts of 1 January 00:00 and of 31 December 23:59:59 of year.
  static double yearStart(int year);
  static double yearEnd(int year);
};
