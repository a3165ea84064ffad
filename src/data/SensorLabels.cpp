/*
 * Names a thermal string's sensors: by label number when no two sensors share one, otherwise by
 * distance in metres. collide decides which form a string uses, and text builds one sensor's name
 * in that form.
 */
#include "data/SensorLabels.h"

#include <bitset>

#include "data/DataTableLayout.h"
#include "data/MeasurementSet.h"

namespace {

// Label numbers of 16-bit positions lie within -328 … 328.
constexpr int kLabelOffset = 330;
constexpr int kLabelSpan = 2 * kLabelOffset;

}  // namespace

bool SensorLabels::collide(const std::vector<int16_t>& distances) {
  // Called for every sensor line at every redraw: one pass, no allocation.
  std::bitset<kLabelSpan> seen;
  for (const int16_t d : distances) {
    // The offset moves labels -328..328 into bitset slots 2..658.
    const int label = SensorLabelNumber(d) + kLabelOffset;
    const auto slot = static_cast<size_t>(label);
    if (seen.test(slot)) return true;
    seen.set(slot);
  }
  return false;
}

QString SensorLabels::text(const std::vector<int16_t>& distances, size_t s, bool collides, const QLocale& locale) {
  if (s >= distances.size()) return {};
  if (!collides) return QString::number(SensorLabelNumber(distances[s]));
  // Once the string collides, every sensor of it is named in metres, not only the clashing ones.
  QString name = DataTableLayout::HundredthsText(distances[s], locale.decimalPoint()) + QStringLiteral(" м");
  for (size_t other = 0; other < distances.size(); ++other)
    if (other != s && distances[other] == distances[s]) return name + QStringLiteral(" (%1)").arg(s + 1);
  return name;
}
