#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

#include "graph/ActiveLayer.h"
#include "graph/DepthStatistics.h"

class DepthString;

/// The yearly indicators a permafrost monitoring network reports for one thermal string: per
/// season the active-layer thickness and the mean annual ground temperature at each depth;
/// the depth of zero annual amplitude of the last complete season; and the trend of the mean
/// annual temperature at the deepest sensor. A season is complete when the string's
/// measurements span all of it with no gap longer than MaxGapDays; means come only from
/// complete seasons. Plain logic, any thread that owns the string.
struct PermafrostIndicators {
  static constexpr double MaxGapDays = ActiveLayer::MaxGapDays;

  struct Season {
    int number = 0;  ///< the year the season starts in
    bool complete = false;
    ActiveLayerSeason activeLayer;  ///< the thickness as the summary reads it, or why none
    /// The mean annual temperature in °C at each depth (the string's depth order): the mean
    /// of the daily means, so a change of the poll period weighs no part of the year more.
    /// None in an incomplete season, and at a sensor whose own values leave a gap longer than
    /// MaxGapDays (a sensor silent all summer would read too cold).
    std::vector<std::optional<double>> means;
  };

  /// The least-squares line of the mean annual temperature over the seasons at one depth.
  struct Trend {
    std::optional<int> depthIndex;    ///< the sensor it was taken at; none without any mean
    int years = 0;                    ///< complete seasons with a mean at that sensor
    std::optional<double> perDecade;  ///< °C per decade; from two years
    std::optional<double> stdError;   ///< the slope's standard error, °C per decade; from three years
    double centreSeason = 0;          ///< the line passes through the mean season and value
    double centreValue = 0;
    /// The line's value in °C at a season; none without a slope.
    std::optional<double> at(double season) const;
  };

  int tk = 0;
  int serial = 0;
  SeasonStart start = SeasonStart::Calendar;
  QString problem;             ///< why the string has no indicators; the rest is empty then
  std::vector<double> depths;  ///< metres, shallowest first
  std::vector<Season> seasons;
  ZeroAmplitude zeroAmplitude;
  std::optional<int> zeroAmplitudeSeason;  ///< the season zeroAmplitude was read from
  Trend trend;

  static PermafrostIndicators of(const DepthString& string, SeasonStart seasonStart = SeasonStart::Calendar);

  /// The entry of a "strings" array: serial, depths_m, seasons[] (season, active_layer_m,
  /// mean_c), zaa_m and trend (c_per_decade, stderr, years); null where there is no number.
  QJsonObject toJson() const;
  /// The text form for the terminal, several lines ending in a line break.
  QString toText() const;

  /// "calendar" or "july", as the command line names them.
  static std::optional<SeasonStart> seasonStartNamed(const QString& name);
  /// A season as the user reads it: "2021" for a calendar year, "2021/22" from July.
  static QString seasonName(int number, SeasonStart seasonStart);
};
