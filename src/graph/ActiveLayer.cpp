/*
 * Divides a depth string's record into thaw seasons and gives each its active layer thickness.
 * seasons numbers every season from the first measurement's to the last's, summarises each
 * season's day-count window with DepthStatistics and hands it to ofSeason, which withdraws
 * fromMaxima's answer for a season with no measurements or too long a gap.
 */
#include "graph/ActiveLayer.h"

#include <QDate>

#include "data/DayCount.h"
#include "graph/DepthString.h"

namespace {
// Day count 0, so 1 January 1900 is day count 2.
const QDate kDayZero(1899, 12, 30);

int firstMonth(SeasonStart start) { return start == SeasonStart::July ? 7 : 1; }

}  // namespace

double ActiveLayer::seasonStart(int number, SeasonStart start) {
  return static_cast<double>(kDayZero.daysTo(QDate(number, firstMonth(start), 1)));
}

// One second before the next season starts: calendar season 2020 ends 1/86400 of a day before the
// day count of 1 January 2021.
double ActiveLayer::seasonEnd(int number, SeasonStart start) { return seasonStart(number + 1, start) - 1.0 / 86400.0; }

int ActiveLayer::seasonOf(double t, SeasonStart start) {
  const QDate date = DayCount::split(t).date;
  // With a July start, a day in March 2021 has month 3, below 7, and falls in season 2020.
  return date.month() >= firstMonth(start) ? date.year() : date.year() - 1;
}

ActiveLayerSeason ActiveLayer::fromMaxima(const DepthStatistics& season) {
  ActiveLayerSeason out;
  out.measurements = season.measurements;
  // Only sensors with values take part; a sensor silent all season neither thaws nor freezes.
  std::vector<const DepthStat*> known;
  for (const DepthStat& d : season.depths)
    if (d.count > 0) known.push_back(&d);
  if (known.size() < 2) {
    out.note = QStringLiteral("нет данных");
    return out;
  }
  int deepestThawed = -1;
  // Walks from the end of the list back to the last sensor whose season maximum is at or above 0
  // °C.
  for (int i = static_cast<int>(known.size()) - 1; i >= 0; --i) {
    if (known[static_cast<size_t>(i)]->max >= 0) {
      deepestThawed = i;
      break;
    }
  }
  if (deepestThawed < 0) {
    out.note = QStringLiteral("нет оттаивания");
    return out;
  }
  if (deepestThawed == static_cast<int>(known.size()) - 1) {
    out.note = QStringLiteral("глубже термокосы");
    return out;
  }
  const DepthStat& a = *known[static_cast<size_t>(deepestThawed)];
  const DepthStat& b = *known[static_cast<size_t>(deepestThawed) + 1];
  // b.max is below 0 and a.max at or above it, so the divisor is never zero. Example: a at 1.0 m
  // with 2 °C and b at 1.5 m with -2 °C give 1.0 + 0.5 · 0.5 = 1.25 m.
  const double z = a.depth + (0 - a.max) / (b.max - a.max) * (b.depth - a.depth);
  // A crossing at or above the surface (sensors in the air or snow) is no thaw of the ground.
  if (z <= 0) {
    out.note = QStringLiteral("нет оттаивания");
    return out;
  }
  out.thickness = z;
  return out;
}

ActiveLayerSeason ActiveLayer::ofSeason(const DepthStatistics& stats, int number) {
  ActiveLayerSeason season = fromMaxima(stats);
  season.year = number;
  if (stats.measurements == 0) {
    season.thickness.reset();
    season.note = QStringLiteral("нет данных");
  } else if (stats.longestGap > MaxGapDays && season.note != QStringLiteral("глубже термокосы")) {
    // A thaw past the string stays true whatever was missed; any other answer may not.
    season.thickness.reset();
    season.note = QStringLiteral("неполный сезон: пропуск данных %1 сут.").arg(static_cast<int>(stats.longestGap));
  }
  return season;
}

std::vector<ActiveLayerSeason> ActiveLayer::seasons(const DepthString& string, SeasonStart start) {
  std::vector<ActiveLayerSeason> out;
  if (!string.usable() || string.measurementCount() == 0) return out;
  const int first = seasonOf(string.time(0), start);
  const int last = seasonOf(string.time(string.measurementCount() - 1), start);
  // Every season number in between gets an entry, even one whose window holds no measurements.
  for (int number = first; number <= last; ++number)
    out.push_back(
        ofSeason(DepthStatistics::compute(string, seasonStart(number, start), seasonEnd(number, start)), number));
  return out;
}
