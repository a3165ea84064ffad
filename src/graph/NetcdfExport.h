#pragma once

#include <QDateTime>
#include <QString>

#include "data/MeasurementSet.h"

class Clock;

/// One thermal string as a NetCDF file that follows the CF conventions (CF-1.8) for a time
/// series of profiles at one station, so the tools of permafrost science read it as it is.
///
/// Layout (NetCDF-4, classic data model, shuffled and deflated at level 1):
///   dimensions  time (one per measurement; unlimited only when there is none), depth (one per
///               sensor), id_strlen;
///   time(time)  double, seconds since 1970-01-01 00:00:00 on the logger's own clock (local
///               time as the logger keeps it; no time-zone shift is applied), ascending;
///   depth(depth)  double, the sensor's position in metres, positive down, ascending;
///   temperature(time, depth)  float, °C, missing values as the fill value;
///   battery_voltage(time)  float, volts;
///   station_id(id_strlen)  the logger's identifier, the feature's id.
/// Global attributes name the logger, the string's serial, type and sensor positions (in
/// the string's own order), the program and when it wrote the file.
///
/// Measurements are written in time order whatever their order in the set, a block of
/// ChunkTimes at a time, so memory stays small however long the string is.
class NetcdfExport {
 public:
  /// What the file carries besides the string itself.
  struct Options {
    /// The logger's comment: the file's comment attribute when not empty.
    QString comment;
    /// The period to write, ends included, on the logger's clock; an invalid end leaves that
    /// side open.
    QDateTime from;
    QDateTime to;
    /// Dates the history attribute; the machine's clock when null.
    const Clock* clock = nullptr;
  };

  /// Measurements per block written at once (and per chunk of the file).
  static constexpr int ChunkTimes = 4096;

  /// Writes string tk of logger as fileName. An earlier file is replaced only once the new
  /// one is whole; otherwise it stays as it was, and error (when given) receives the reason
  /// in Russian, the system's or the library's own words appended.
  /// Refused: a string that measures other quantities (type 4), has no sensors or two on one
  /// position, and two measurements at the same second whose values differ.
  static bool write(const MeasurementSet& set, int logger, int tk, const QString& loggerId, const QString& fileName,
                    QString* error, const Options& options);
  /// The same with the default options.
  static bool write(const MeasurementSet& set, int logger, int tk, const QString& loggerId, const QString& fileName,
                    QString* error = nullptr);

  /// Seconds since 1970-01-01 00:00:00 of a day count (days since 30.12.1899), to the whole
  /// second, with no time-zone rule applied.
  static double secondsSince1970(double dayCount);
};
