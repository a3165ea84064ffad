#pragma once

#include <QJsonObject>
#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

#include "graph/ActiveLayer.h"
#include "graph/DepthStatistics.h"

class DepthString;

/// What a permafrost summary says of one thermal string: the statistics per depth over a
/// period, the active-layer thickness of every season and the depth of zero annual
/// amplitude (of the twelve months that end the period). The command-line summary and the
/// graph window's table show it.
struct DepthSummary {
  QString loggerId;
  int logger = 0;
  int tk = 0;
  int serial = 0;
  QString problem;  ///< why the string has no depth views; the rest is empty then
  DepthStatistics period;
  std::vector<ActiveLayerSeason> seasons;
  ZeroAmplitude zeroAmplitude;

  /// from / to: the period in day counts; nothing means the string's first or last
  /// measurement (the whole record).
  static DepthSummary of(const DepthString& string, const QString& loggerId, std::optional<double> from,
                         std::optional<double> to);

  /// The entry of the "strings" array of `summary --json`.
  QJsonObject toJson() const;
  /// The text form, several lines ending in a line break.
  QString toText() const;

  /// A thickness or depth as text, in metres with two decimals ("1.25").
  static QString metres(double value);
  /// The same with the decimal separator of locale, for the screen.
  static QString metres(double value, const QLocale& locale);
};
