#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

#include "base/Rounding.h"

/// How the sensors of one thermal string are named on screen (table headings, line titles)
/// and placed on a sensor graph's sensor axis.
///
/// A sensor is normally named by its label number (position / 100, rounded). On a string
/// whose sensors sit closer than the rounding can tell apart (0, 50, 100, 150 give 0, 0, 1,
/// 2), every sensor of the string is named and placed by its position in metres instead,
/// so no two sensors of a string share a name and a profile does not turn into steps.
/// Sensors at one and the same position are told apart by their ordinal in the string.
/// Exports keep the label numbers: other programs read them.
namespace SensorLabels {

/// True when two sensors of the string share a label number.
bool collide(const std::vector<int16_t>& distances);

/// Name of sensor s: its label number ("3"), or, on a colliding string, its position in
/// metres with the locale's decimal separator ("0,5 м"), followed by " (s + 1)" when
/// another sensor sits at the same position. Empty when s is out of range.
QString text(const std::vector<int16_t>& distances, size_t s, bool collides, const QLocale& locale = QLocale());

/// Where a sensor at `distance` lies on a sensor graph's sensor axis: its label number, or
/// its position in metres on a colliding string.
inline double axisValue(int16_t distance, bool collides) {
  return collides ? distance / 100.0 : static_cast<double>(RoundHalfEven(distance / 100.0));
}

}  // namespace SensorLabels
