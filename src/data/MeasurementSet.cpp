/*
 * Implements counting, shaping and growth of the parallel jagged arrays. The count queries check
 * their indices and give 0 for any logger or string that does not exist, so hasData and
 * hasMeasurements accept any index. addString and appendMeasurement index without checks and grow
 * all parallel arrays together so the invariants keep holding. isConsistent walks every level to
 * verify them.
 */
#include "data/MeasurementSet.h"

#include "base/Rounding.h"

int MeasurementSet::tkCount(int logger) const {
  // An out-of-range logger counts as having no strings, so tkCount(-1) is 0.
  return logger >= 0 && logger < loggerCount() ? static_cast<int>(TkSn[logger].size()) : 0;
}

int MeasurementSet::sensorCount(int logger, int tk) const {
  // Comparing with tkCount covers the logger check as well.
  return tk >= 0 && tk < tkCount(logger) ? static_cast<int>(Distance[logger][tk].size()) : 0;
}

int MeasurementSet::measurementCount(int logger, int tk) const {
  // Counted from MeasTime; the invariants give BatteryVoltage and every Temp series the same
  // length.
  return tk >= 0 && tk < tkCount(logger) ? static_cast<int>(MeasTime[logger][tk].size()) : 0;
}

bool MeasurementSet::hasData(int logger) const { return sensorCount(logger, 0) > 0; }

bool MeasurementSet::hasMeasurements(int logger) const {
  // A logger whose first string has no sensors reports no measurements, even if later strings hold
  // some.
  if (!hasData(logger)) return false;
  for (int tk = 0; tk < tkCount(logger); ++tk)
    if (measurementCount(logger, tk) > 0) return true;
  return false;
}

void MeasurementSet::clear() { reset(0); }

void MeasurementSet::reset(int loggers) {
  const auto n = static_cast<size_t>(loggers);
  // {0} gives each logger one string of serial 0, and {{}} gives it one empty inner vector;
  // reset(0) leaves no loggers.
  TkSn.assign(n, {0});
  TkType.assign(n, {0});
  Distance.assign(n, {{}});
  MeasTime.assign(n, {{}});
  BatteryVoltage.assign(n, {{}});
  Temp.assign(n, {{}});
}

void MeasurementSet::clearFirstString(int logger) {
  // An out-of-range logger index leaves the set unchanged.
  if (tkCount(logger) == 0) return;
  Distance[logger][0].clear();
  Temp[logger][0].clear();
  MeasTime[logger][0].clear();
  BatteryVoltage[logger][0].clear();
}

int MeasurementSet::addString(int logger, int16_t serial, uint8_t type, std::vector<int16_t> distances) {
  const size_t sensors = distances.size();
  TkSn[logger].push_back(serial);
  TkType[logger].push_back(type);
  Distance[logger].push_back(std::move(distances));
  MeasTime[logger].emplace_back();
  BatteryVoltage[logger].emplace_back();
  // sensors was taken before the move, which may empty distances; Temp gets that many empty
  // series.
  Temp[logger].emplace_back(sensors);
  return static_cast<int>(TkSn[logger].size()) - 1;
}

void MeasurementSet::appendMeasurement(int logger, int tk, double time, int16_t battery, const int16_t* values) {
  MeasTime[logger][tk].push_back(time);
  BatteryVoltage[logger][tk].push_back(battery);
  auto& series = Temp[logger][tk];
  // values is read for series.size() entries, one per sensor of the string.
  for (size_t s = 0; s < series.size(); ++s) series[s].push_back(values[s]);
}

bool MeasurementSet::isConsistent() const {
  const size_t n = TkSn.size();
  if (TkType.size() != n || Distance.size() != n || MeasTime.size() != n || BatteryVoltage.size() != n ||
      Temp.size() != n)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const size_t k = TkSn[i].size();
    if (TkType[i].size() != k || Distance[i].size() != k || MeasTime[i].size() != k || BatteryVoltage[i].size() != k ||
        Temp[i].size() != k)
      return false;
    for (size_t j = 0; j < k; ++j) {
      const size_t m = MeasTime[i][j].size();
      // For each string, Temp and Distance agree on sensors, and MeasTime, BatteryVoltage and each
      // series agree on measurements.
      if (Temp[i][j].size() != Distance[i][j].size() || BatteryVoltage[i][j].size() != m) return false;
      for (const auto& series : Temp[i][j])
        if (series.size() != m) return false;
    }
  }
  return true;
}

// 250 gives 2.5, which rounds to 2; -150 gives -1.5, which rounds to -2.
int SensorLabelNumber(int16_t distance) { return static_cast<int>(RoundHalfEven(distance / 100.0)); }

// Kinds 0..4 map to fixed headings; any other kind gives an empty string.
QString QuantityKindHeading(int kind) {
  switch (kind) {
    case 0:
      return QStringLiteral("To, °C");
    case 1:
      return QStringLiteral("RH, %");
    case 2:
      return QStringLiteral("AH, g/m");
    case 3:
      return QStringLiteral("DP, °C");
    case 4:
      return QStringLiteral("Pa, mm");
    default:
      return {};
  }
}
