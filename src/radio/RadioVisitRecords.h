#pragma once

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"

/// Thermal string 0 of one logger as one visit of a request left it.
struct RadioVisitRecords {
  int16_t TkSn = 0;
  uint8_t TkType = 0;
  std::vector<int16_t> Distance;
  std::vector<double> MeasTime;
  std::vector<int16_t> BatteryVoltage;
  std::vector<std::vector<int16_t>> Temp;  ///< [sensor][measurement]
  int32_t skipped = 0;                     ///< records of the visit's blocks that failed their check

  bool empty() const { return MeasTime.empty(); }
  bool sameString(const RadioVisitRecords& other) const;
  /// String 0 of logger of set.
  static RadioVisitRecords take(const MeasurementSet& set, int logger, int32_t skipped);
  /// Replaces string 0 of logger of set.
  void put(MeasurementSet& set, int logger) const;
  /// One logger's records of two visits of the same thermal string, each record once: a
  /// record of the older visit whose time the newer one also delivered gives way to it,
  /// and the rest keep their time order. A record lost by both counts once as skipped.
  static RadioVisitRecords merge(const RadioVisitRecords& older, const RadioVisitRecords& newer);
};
