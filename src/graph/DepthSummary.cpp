/*
 * Builds and renders the permafrost summary of one thermal string. `of` always records the
 * string's identity (logger, string index, serial) and its problem text. Only for a usable string
 * with measurements does it go on to compute the depth statistics of the period, keep the
 * active-layer seasons that overlap the period, and take the zero-amplitude depth from the twelve
 * months that end the period. toJson and toText render the same fields; toText stops after the
 * header and the problem when a problem is set.
 */
#include "graph/DepthSummary.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

#include "data/DayCount.h"
#include "graph/DepthString.h"

namespace {

// Rounds to a multiple of unit, e.g. 0.1234 with unit 0.01 gives 12 × 0.01 = 0.12; NaN maps to
// JSON null rather than to a number.
QJsonValue rounded(double value, double unit) {
  if (std::isnan(value)) return QJsonValue::Null;
  return std::round(value / unit) * unit;
}

// A dash stands for NaN, a depth whose sensor gave no value in the period; other values get two
// decimals.
QString temperature(double value) { return std::isnan(value) ? QStringLiteral("—") : QString::number(value, 'f', 2); }

}  // namespace

QString DepthSummary::metres(double value) { return QString::number(value, 'f', 2); }

// Formats through locale, so a comma-decimal locale gives "1,25" where metres(double) gives
// "1.25".
QString DepthSummary::metres(double value, const QLocale& locale) { return locale.toString(value, 'f', 2); }

DepthSummary DepthSummary::of(const DepthString& string, const QString& loggerId, std::optional<double> from,
                              std::optional<double> to) {
  DepthSummary s;
  s.loggerId = loggerId;
  s.logger = string.logger();
  s.tk = string.tk();
  // The serial is read only when the string index lies within the logger's string count; otherwise
  // it stays 0.
  if (s.tk >= 0 && s.tk < string.set().tkCount(s.logger))
    s.serial = static_cast<uint16_t>(string.set().TkSn[s.logger][s.tk]);
  s.problem = string.problem();
  // An unusable string keeps only its identity and problem text; period, seasons and zero
  // amplitude stay default-constructed.
  if (!string.usable()) return s;
  if (string.measurementCount() == 0) {
    s.problem = QStringLiteral("в термокосе нет замеров");
    return s;
  }
  // measurementCount is at least 1 here, so indices 0 and count − 1 both exist when from or to is
  // absent.
  const double first = from.value_or(string.time(0));
  const double last = to.value_or(string.time(string.measurementCount() - 1));
  s.period = DepthStatistics::compute(string, first, last);
  // A season is kept when its year span overlaps [first, last], so a season only partly inside the
  // period is still listed.
  for (const ActiveLayerSeason& season : ActiveLayer::seasons(string))
    if (ActiveLayer::yearEnd(season.year) >= first && ActiveLayer::yearStart(season.year) <= last)
      s.seasons.push_back(season);
  // The zero-amplitude window is the twelve months ending at last, whatever first is, so a short
  // period still gets a full-year estimate.
  s.zeroAmplitude =
      ZeroAmplitude::of(DepthStatistics::compute(string, DepthStatistics::twelveMonthsBefore(last), last));
  return s;
}

QJsonObject DepthSummary::toJson() const {
  QJsonArray depths;
  // Depth, min and max are rounded to 0.01 and the mean to 0.001.
  for (const DepthStat& d : period.depths)
    depths.append(QJsonObject{{"depth_m", rounded(d.depth, 0.01)},
                              {"min", rounded(d.min, 0.01)},
                              {"mean", rounded(d.mean, 0.001)},
                              {"max", rounded(d.max, 0.01)}});
  QJsonArray layer;
  for (const ActiveLayerSeason& season : seasons)
    layer.append(QJsonObject{{"season", season.year},
                             {"thickness_m", season.thickness ? rounded(*season.thickness, 0.001) : QJsonValue::Null},
                             {"note", season.note}});
  return QJsonObject{{"logger", loggerId},
                     {"serial", serial},
                     {"from", IsoTimeText(period.from)},
                     {"to", IsoTimeText(period.to)},
                     {"count", period.measurements},
                     {"depths", depths},
                     {"active_layer", layer},
                     {"zaa_depth_m", zeroAmplitude.depth ? rounded(*zeroAmplitude.depth, 0.01) : QJsonValue::Null}};
}

QString DepthSummary::toText() const {
  // Strings are numbered from 1, as the window and the plot captions number them.
  QString out = QStringLiteral("логгер %1, термокоса %2 (номер %3)\n").arg(loggerId).arg(tk + 1).arg(serial);
  // With a problem, the text is the header line plus the indented problem, and no tables follow.
  if (!problem.isEmpty()) return out + QStringLiteral("  ") + problem + QLatin1Char('\n');
  out += QStringLiteral("  период: %1 .. %2, замеров %3\n")
             .arg(IsoTimeText(period.from), IsoTimeText(period.to))
             .arg(period.measurements);
  out += QStringLiteral("  глубина, м     мин, °C   сред, °C    макс, °C   значений\n");
  // The positive field widths right-align each value, so the columns line up under the header line
  // above.
  for (const DepthStat& d : period.depths)
    out += QStringLiteral("  %1 %2 %3 %4 %5\n")
               .arg(metres(d.depth), 10)
               .arg(temperature(d.min), 11)
               .arg(temperature(d.mean), 10)
               .arg(temperature(d.max), 11)
               .arg(d.count, 10);
  out += QStringLiteral("  мощность сезонно-талого слоя:\n");
  // A season without a thickness shows its note instead of a number.
  for (const ActiveLayerSeason& season : seasons)
    out += QStringLiteral("    %1: %2\n")
               .arg(season.year)
               .arg(season.thickness ? metres(*season.thickness) + QStringLiteral(" м") : season.note);
  out += QStringLiteral("  глубина нулевых годовых амплитуд: %1\n")
             .arg(zeroAmplitude.depth ? metres(*zeroAmplitude.depth) + QStringLiteral(" м") : zeroAmplitude.note);
  return out;
}
