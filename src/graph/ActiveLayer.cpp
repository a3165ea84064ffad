#include "graph/ActiveLayer.h"

#include <QDate>

#include "data/DayCount.h"
#include "graph/DepthString.h"

namespace {
const QDate kDayZero(1899, 12, 30);
}  // namespace

double ActiveLayer::yearStart(int year) { return static_cast<double>(kDayZero.daysTo(QDate(year, 1, 1))); }

double ActiveLayer::yearEnd(int year) { return yearStart(year + 1) - 1.0 / 86400.0; }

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
  const double z = a.depth + (0 - a.max) / (b.max - a.max) * (b.depth - a.depth);
  // A crossing at or above the surface (sensors in the air or snow) is no thaw of the ground.
  if (z <= 0) {
    out.note = QStringLiteral("нет оттаивания");
    return out;
  }
  out.thickness = z;
  return out;
}

std::vector<ActiveLayerSeason> ActiveLayer::seasons(const DepthString& string) {
  std::vector<ActiveLayerSeason> out;
  if (!string.usable() || string.measurementCount() == 0) return out;
  const int firstYear = DayCount::split(string.time(0)).date.year();
  const int lastYear = DayCount::split(string.time(string.measurementCount() - 1)).date.year();
  for (int year = firstYear; year <= lastYear; ++year) {
    const DepthStatistics stats = DepthStatistics::compute(string, yearStart(year), yearEnd(year));
    ActiveLayerSeason season = fromMaxima(stats);
    season.year = year;
    if (stats.measurements == 0) {
      season.thickness.reset();
      season.note = QStringLiteral("нет данных");
    } else if (stats.longestGap > MaxGapDays && season.note != QStringLiteral("глубже термокосы")) {
      // A thaw past the string stays true whatever was missed; any other answer may not.
      season.thickness.reset();
      season.note = QStringLiteral("неполный сезон: пропуск данных %1 сут.").arg(static_cast<int>(stats.longestGap));
    }
    out.push_back(season);
  }
  return out;
}
