/*
 * Builds proposed file names from a logger identifier and the date of the newest measurement time
 * in the set. Identifiers are cleaned of characters a file name cannot hold, and the date is left
 * out when the logger has no measurement.
 */
#include "commands/SuggestedFileName.h"

#include <algorithm>
#include <optional>

#include "base/DateTimeValue.h"

namespace {

// Scans every time of every thermal string of the logger; nullopt when there is none.
std::optional<double> newestTime(const MeasurementSet& set, int logger) {
  std::optional<double> newest;
  for (int tk = 0; tk < set.tkCount(logger); ++tk)
    for (const double t : set.MeasTime[static_cast<size_t>(logger)][static_cast<size_t>(tk)])
      if (!newest || t > *newest) newest = t;
  return newest;
}

/// An identifier read from a file may hold anything: nothing of it may reach another folder
/// or make a name the system refuses.
QString fileNameSafe(const QString& text) {
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  // Trimmed before replacing: "  A/B? " becomes "A_B_".
  QString out = text.trimmed();
  for (QChar& c : out)
    if (c.unicode() < 0x20 || kForbidden.contains(c)) c = QLatin1Char('_');
  // A name of only "." or ".." would refer to a folder; it is cleared so compose returns empty.
  if (out == QLatin1String(".") || out == QLatin1String("..")) out.clear();
  return out;
}

QString compose(const QString& what, std::optional<double> newest, const QString& suffix) {
  const QString base = fileNameSafe(what);
  // An empty or unusable identifier gives no proposal at all, not a bare date.
  if (base.isEmpty()) return {};
  const QString date =
      newest ? QLatin1Char('_') + DateTimeValue::toQDateTime(*newest).date().toString(QStringLiteral("yyyy-MM-dd"))
             : QString();
  return base + date + suffix;
}

std::optional<double> later(std::optional<double> a, std::optional<double> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

}  // namespace

namespace SuggestedFileName {

QString forLogger(const MeasurementSet& set, int logger, const QString& loggerId, const QString& suffix) {
  if (logger < 0 || logger >= set.loggerCount()) return {};
  return compose(loggerId, newestTime(set, logger), suffix);
}

QString forRadioLoggers(const MeasurementSet& set, const RfLoggerArray& loggers, const QString& suffix) {
  QString first;
  int taken = 0;
  std::optional<double> newest;
  // The loggers the data file writer takes.
  for (int i = 0; i < set.loggerCount() && i < static_cast<int>(loggers.size()); ++i) {
    if (!loggers[static_cast<size_t>(i)].Selected || !set.hasData(i)) continue;
    if (taken++ == 0) first = loggers[static_cast<size_t>(i)].LoggerId;
    newest = later(newest, newestTime(set, i));
  }
  if (taken == 0) return {};
  // Three loggers taken, the first "X", give "X_и_ещё_2" before the date.
  if (taken > 1) first += QStringLiteral("_и_ещё_%1").arg(taken - 1);
  return compose(first, newest, suffix);
}

}  // namespace SuggestedFileName
