/*
 * Turns one thermal string's measurements into yearly indicators. `of` walks every season from the
 * one holding the first measurement to the one holding the last, and asks DepthStatistics for each
 * season's coverage and active layer. For complete seasons it takes per-sensor means through
 * seasonMean. The last complete season's statistics give the zero-amplitude depth, and fitTrend
 * then fits a least-squares line through the per-season means at one sensor. toJson and toText
 * only read the filled struct, and a non-empty problem cuts both the computation and the text form
 * short.
 */
#include "graph/PermafrostIndicators.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

#include "graph/DepthString.h"
#include "graph/DepthSummary.h"

namespace {

// Rounds to a multiple of unit: 1.23456 with unit 0.001 gives 1.235, up to floating-point
// representation. An absent or NaN value becomes JSON null instead of a number.
QJsonValue rounded(const std::optional<double>& value, double unit) {
  if (!value || std::isnan(*value)) return QJsonValue::Null;
  return std::round(*value / unit) * unit;
}

// The mean of the daily means of depth-ordered sensor i over [from, to], or none when its
// own values leave a gap longer than maxGap days (the season's edges included).
std::optional<double> seasonMean(const DepthString& s, int i, double from, double to, double maxGap) {
  // last starts at the season's start so the stretch before the first valid value counts as a gap;
  // the max taken after the loop does the same for the season's end.
  double last = from;
  double gap = 0;
  double daySum = 0;
  int dayCount = 0;
  double currentDay = 0;
  double sumOfMeans = 0;
  int days = 0;
  for (int k = s.lowerBound(from); k < s.measurementCount() && s.time(k) <= to; ++k) {
    const int16_t v = s.raw(i, k);
    // Missing readings are skipped outright, so they neither feed a daily mean nor close a gap; a
    // silent sensor shows up only as a growing gap.
    if (v == NoTempValue) continue;
    const double t = s.time(k);
    gap = std::max(gap, t - last);
    last = t;
    // A day is floor(t): t = 45123.75 belongs to day 45123. On reaching a new day the finished
    // day's mean is added before the new day starts accumulating.
    const double day = std::floor(t);
    if (dayCount > 0 && day != currentDay) {
      sumOfMeans += daySum / dayCount;
      ++days;
      daySum = 0;
      dayCount = 0;
    }
    currentDay = day;
    // Raw values are hundredths of a degree: a raw -153 adds -1.53.
    daySum += v / 100.0;
    ++dayCount;
  }
  // The last day is never closed inside the loop, so it is flushed here.
  if (dayCount > 0) {
    sumOfMeans += daySum / dayCount;
    ++days;
  }
  gap = std::max(gap, to - last);
  // Example: values only from day 10 to day 300 of a season running from 0 to 365 leave gaps of 10
  // and 65, so any maxGap below 65 gives the sensor no mean.
  if (days == 0 || gap > maxGap) return std::nullopt;
  return sumOfMeans / days;
}

// Chooses the sensor, then fits y = centreValue + slope·(x − centreSeason) over the seasons with a
// mean there; one point gives only the centre, two add the slope, three add the standard error.
PermafrostIndicators::Trend fitTrend(const std::vector<PermafrostIndicators::Season>& seasons, int depthCount) {
  PermafrostIndicators::Trend trend;
  // The deepest sensor with a slope to give, else the deepest with any mean at all.
  auto yearsAt = [&](int i) {
    return static_cast<int>(std::count_if(seasons.begin(), seasons.end(), [i](const PermafrostIndicators::Season& s) {
      return s.means[static_cast<size_t>(i)].has_value();
    }));
  };
  // The first pass needs two seasons with a mean so that a slope is possible; only if no sensor
  // has two does the second pass accept one. The search runs from the highest index, the deepest
  // sensor.
  for (const int least : {2, 1}) {
    for (int i = depthCount - 1; i >= 0 && !trend.depthIndex; --i)
      if (yearsAt(i) >= least) trend.depthIndex = i;
    if (trend.depthIndex) break;
  }
  if (!trend.depthIndex) return trend;
  std::vector<double> x, y;
  for (const auto& s : seasons)
    if (const auto& m = s.means[static_cast<size_t>(*trend.depthIndex)]) {
      x.push_back(s.number);
      y.push_back(*m);
    }
  const int n = static_cast<int>(x.size());
  trend.years = n;
  double sx = 0, sy = 0;
  for (int k = 0; k < n; ++k) sx += x[static_cast<size_t>(k)], sy += y[static_cast<size_t>(k)];
  // n is at least 1 here, since the chosen sensor has a mean in some season.
  trend.centreSeason = sx / n;
  trend.centreValue = sy / n;
  if (n < 2) return trend;
  double sxx = 0, sxy = 0;
  for (int k = 0; k < n; ++k) {
    const double dx = x[static_cast<size_t>(k)] - trend.centreSeason;
    sxx += dx * dx;
    sxy += dx * (y[static_cast<size_t>(k)] - trend.centreValue);
  }
  const double slope = sxy / sxx;  // seasons are distinct years, so sxx > 0
  // The slope is per season, i.e. per year: 0.03 °C per season reads 0.3 per decade.
  trend.perDecade = slope * 10;
  if (n < 3) return trend;
  double residuals = 0;
  for (int k = 0; k < n; ++k) {
    const double r =
        y[static_cast<size_t>(k)] - trend.centreValue - slope * (x[static_cast<size_t>(k)] - trend.centreSeason);
    residuals += r * r;
  }
  // The slope's standard error sqrt(SSR/(n−2)/Sxx), scaled to a decade: n=3, a residual sum of
  // 0.02 and Sxx=2 give 0.1 per season, 1.0 per decade.
  trend.stdError = std::sqrt(residuals / (n - 2) / sxx) * 10;
  return trend;
}

QString signedNumber(double value) {
  return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 2);
}

}  // namespace

// Example: a centre at season 2020 and −1.0 °C with +0.5 per decade gives −0.9 at season 2022.
std::optional<double> PermafrostIndicators::Trend::at(double season) const {
  if (!perDecade) return std::nullopt;
  return centreValue + *perDecade / 10 * (season - centreSeason);
}

PermafrostIndicators PermafrostIndicators::of(const DepthString& string, SeasonStart seasonStart) {
  PermafrostIndicators out;
  out.start = seasonStart;
  out.tk = string.tk();
  // The serial is read only when tk indexes the logger's string table; otherwise it stays 0.
  if (string.tk() >= 0 && string.tk() < string.set().tkCount(string.logger()))
    out.serial = static_cast<uint16_t>(string.set().TkSn[string.logger()][string.tk()]);
  out.problem = string.problem();
  // An unusable string keeps the problem it reported and returns with no seasons.
  if (!string.usable()) return out;
  if (string.measurementCount() == 0) {
    out.problem = QStringLiteral("в термокосе нет замеров");
    return out;
  }
  out.depths = string.depths();
  const int n = string.sensorCount();
  // Every season between the first and last measurement's seasons is listed, empty ones included.
  const int first = ActiveLayer::seasonOf(string.time(0), seasonStart);
  const int last = ActiveLayer::seasonOf(string.time(string.measurementCount() - 1), seasonStart);
  std::optional<DepthStatistics> lastComplete;
  for (int number = first; number <= last; ++number) {
    const double from = ActiveLayer::seasonStart(number, seasonStart);
    const double to = ActiveLayer::seasonEnd(number, seasonStart);
    const DepthStatistics stats = DepthStatistics::compute(string, from, to);
    Season season;
    season.number = number;
    season.activeLayer = ActiveLayer::ofSeason(stats, number);
    // Completeness uses the whole string's longest gap; a sensor's mean can still be none when its
    // own gaps exceed the limit.
    season.complete = stats.measurements > 0 && stats.longestGap <= MaxGapDays;
    season.means.resize(static_cast<size_t>(n));
    if (season.complete) {
      for (int i = 0; i < n; ++i) season.means[static_cast<size_t>(i)] = seasonMean(string, i, from, to, MaxGapDays);
      lastComplete = stats;
      // Overwritten at each complete season, so after the loop it and lastComplete refer to the
      // latest complete one.
      out.zeroAmplitudeSeason = number;
    }
    out.seasons.push_back(std::move(season));
  }
  if (lastComplete) {
    out.zeroAmplitude = ZeroAmplitude::of(*lastComplete);
  } else {
    out.zeroAmplitude.note = QStringLiteral("нет полного года данных");
  }
  out.trend = fitTrend(out.seasons, n);
  return out;
}

QJsonObject PermafrostIndicators::toJson() const {
  QJsonArray depthList;
  for (const double d : depths) depthList.append(rounded(d, 0.01));
  QJsonArray seasonList;
  for (const Season& s : seasons) {
    QJsonArray means;
    for (const auto& m : s.means) means.append(rounded(m, 0.001));
    seasonList.append(QJsonObject{
        {"season", s.number}, {"active_layer_m", rounded(s.activeLayer.thickness, 0.001)}, {"mean_c", means}});
  }
  return QJsonObject{{"serial", serial},
                     {"depths_m", depthList},
                     {"seasons", seasonList},
                     {"zaa_m", rounded(zeroAmplitude.depth, 0.01)},
                     {"trend", QJsonObject{{"c_per_decade", rounded(trend.perDecade, 0.001)},
                                           {"stderr", rounded(trend.stdError, 0.001)},
                                           {"years", trend.years}}}};
}

QString PermafrostIndicators::toText() const {
  // Strings are numbered from 1, as the window and the plot captions number them.
  QString out =
      QStringLiteral("термокоса %1 (номер %2), сезоны: %3\n")
          .arg(tk + 1)
          .arg(serial)
          .arg(start == SeasonStart::July ? QStringLiteral("с июля по июнь") : QStringLiteral("календарные годы"));
  // With a problem only the heading line and the problem are written.
  if (!problem.isEmpty()) return out + QStringLiteral("  ") + problem + QLatin1Char('\n');
  out += QStringLiteral("  мощность сезонно-талого слоя:\n");
  for (const Season& s : seasons)
    out += QStringLiteral("    %1: %2\n")
               .arg(seasonName(s.number, start))
               .arg(s.activeLayer.thickness ? DepthSummary::metres(*s.activeLayer.thickness) + QStringLiteral(" м")
                                            : s.activeLayer.note);
  out += QStringLiteral("  среднегодовая температура, °C (— неполный сезон или нет значений):\n");
  // A positive field width in arg pads on the left, so depths (width 10) and season columns (width
  // 8) align to the right.
  QString header = QStringLiteral("  %1").arg(QStringLiteral("глубина, м"), 10);
  for (const Season& s : seasons) header += QStringLiteral(" %1").arg(seasonName(s.number, start), 8);
  out += header + QLatin1Char('\n');
  for (size_t i = 0; i < depths.size(); ++i) {
    QString row = QStringLiteral("  %1").arg(DepthSummary::metres(depths[i]), 10);
    for (const Season& s : seasons)
      row += QStringLiteral(" %1").arg(s.means[i] ? QString::number(*s.means[i], 'f', 2) : QStringLiteral("—"), 8);
    out += row + QLatin1Char('\n');
  }
  // Dereferences zeroAmplitudeSeason whenever a depth is present; `of` sets both in the same
  // last-complete-season path.
  out += QStringLiteral("  глубина нулевых годовых амплитуд: %1\n")
             .arg(zeroAmplitude.depth
                      ? QStringLiteral("%1 м (сезон %2)")
                            .arg(DepthSummary::metres(*zeroAmplitude.depth), seasonName(*zeroAmplitudeSeason, start))
                      : zeroAmplitude.note);
  // Three cases: no sensor chosen, a sensor with a single season and no slope, or a slope with its
  // error when three seasons allow one.
  if (!trend.depthIndex) {
    out += QStringLiteral("  тренд среднегодовой температуры: нет полных сезонов\n");
  } else if (!trend.perDecade) {
    out += QStringLiteral("  тренд среднегодовой температуры на глубине %1 м: мало полных сезонов (%2)\n")
               .arg(DepthSummary::metres(depths[static_cast<size_t>(*trend.depthIndex)]))
               .arg(trend.years);
  } else {
    out +=
        QStringLiteral("  тренд среднегодовой температуры на глубине %1 м: %2 °C за 10 лет%3, лет: %4\n")
            .arg(DepthSummary::metres(depths[static_cast<size_t>(*trend.depthIndex)]), signedNumber(*trend.perDecade),
                 trend.stdError ? QStringLiteral(" ± ") + QString::number(*trend.stdError, 'f', 2) : QString())
            .arg(trend.years);
  }
  return out;
}

std::optional<SeasonStart> PermafrostIndicators::seasonStartNamed(const QString& name) {
  if (name == QStringLiteral("calendar")) return SeasonStart::Calendar;
  if (name == QStringLiteral("july")) return SeasonStart::July;
  return std::nullopt;
}

QString PermafrostIndicators::seasonName(int number, SeasonStart seasonStart) {
  if (seasonStart == SeasonStart::Calendar) return QString::number(number);
  // July seasons append the next year's last two digits, zero-padded: 2021 gives 2021/22, 2099
  // gives 2099/00.
  return QStringLiteral("%1/%2").arg(number).arg((number + 1) % 100, 2, 10, QLatin1Char('0'));
}
