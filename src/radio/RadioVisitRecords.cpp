/*
 * Moves thermal string 0 of one logger between a MeasurementSet and a standalone value, and merges
 * two visits of it. take copies the string out, put writes it back, and merge combines an older
 * and a newer copy by measurement time.
 */
#include "radio/RadioVisitRecords.h"

#include <algorithm>
#include <unordered_set>

bool RadioVisitRecords::sameString(const RadioVisitRecords& other) const {
  return TkSn == other.TkSn && TkType == other.TkType && Distance == other.Distance;
}

RadioVisitRecords RadioVisitRecords::take(const MeasurementSet& set, int logger, int32_t skipped) {
  RadioVisitRecords v;
  // An out-of-range logger, or one with no strings, gives an empty value.
  if (logger < 0 || logger >= set.loggerCount() || set.tkCount(logger) == 0) return v;
  v.TkSn = set.TkSn[logger][0];
  v.TkType = set.TkType[logger][0];
  v.Distance = set.Distance[logger][0];
  v.MeasTime = set.MeasTime[logger][0];
  v.BatteryVoltage = set.BatteryVoltage[logger][0];
  v.Temp = set.Temp[logger][0];
  v.skipped = skipped;
  return v;
}

void RadioVisitRecords::put(MeasurementSet& set, int logger) const {
  set.TkSn[logger][0] = TkSn;
  set.TkType[logger][0] = TkType;
  set.Distance[logger][0] = Distance;
  set.MeasTime[logger][0] = MeasTime;
  set.BatteryVoltage[logger][0] = BatteryVoltage;
  set.Temp[logger][0] = Temp;
}

RadioVisitRecords RadioVisitRecords::merge(const RadioVisitRecords& older, const RadioVisitRecords& newer) {
  // If one side is empty the other is returned; an empty newer still passes on the larger skip
  // count.
  if (older.empty()) return newer;
  if (newer.empty()) {
    RadioVisitRecords kept = older;
    kept.skipped = std::max(older.skipped, newer.skipped);
    return kept;
  }
  RadioVisitRecords out;
  out.TkSn = newer.TkSn;
  out.TkType = newer.TkType;
  out.Distance = newer.Distance;
  // The sensor count comes from the newer visit, so the older one must have at least that many
  // sensor rows.
  out.Temp.resize(newer.Temp.size());
  // Both visits ask for the window from its oldest record, so the visit that got further
  // also got every block the other one reached: the larger count of bad records bounds the
  // records missing from both.
  out.skipped = std::max(older.skipped, newer.skipped);
  const std::unordered_set<double> newerTimes(newer.MeasTime.begin(), newer.MeasTime.end());
  auto append = [&out](const RadioVisitRecords& from, size_t r) {
    out.MeasTime.push_back(from.MeasTime[r]);
    out.BatteryVoltage.push_back(from.BatteryVoltage[r]);
    for (size_t k = 0; k < out.Temp.size(); ++k) out.Temp[k].push_back(from.Temp[k][r]);
  };
  size_t o = 0;
  size_t n = 0;
  // Both inputs are walked in time order, which assumes each is sorted. Example: older {1,2,3} and
  // newer {2,4} give 1, then 2 from newer (the older 2 is dropped), then 3 and 4.
  while (o < older.MeasTime.size() || n < newer.MeasTime.size()) {
    if (o < older.MeasTime.size() && newerTimes.count(older.MeasTime[o]) > 0) {
      ++o;
      continue;
    }
    if (n >= newer.MeasTime.size() || (o < older.MeasTime.size() && older.MeasTime[o] < newer.MeasTime[n]))
      append(older, o++);
    else
      append(newer, n++);
  }
  return out;
}
