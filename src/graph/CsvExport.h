#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "data/MeasurementSet.h"

/// Measurements as a CSV table (UTF-8, comma-separated, RFC 4180 quoting, CRLF line ends),
/// for R, Python or a spreadsheet. Values are written exactly as stored: hundredths with a
/// dot as the decimal mark and no trailing zeros.
///
/// Wide layout, one row per measurement in the file's order (logger by logger, string by
/// string): logger, string (its serial), time (ISO 8601, local time), battery (volts), then
/// one column per sensor in the string's order (°C; empty where a value is missing). The
/// sensor columns are headed by the position in metres when every exported string has the
/// same positions, otherwise t1 … tK (K the largest sensor count).
/// Long layout, one row per value present: logger, string, time, position_m,
/// temperature_c.
class CsvExport {
 public:
  enum class Layout { Wide, Long };

  /// One logger of a set and its identifier.
  struct Logger {
    int index = 0;
    QString id;
  };

  /// The whole table of the loggers' data.
  static QByteArray table(const MeasurementSet& set, const std::vector<Logger>& loggers, Layout layout);
  /// A field as RFC 4180 wants it: quoted, with doubled quotes, when it holds a comma, a
  /// quote or a line break.
  static QString quoted(const QString& field);
  /// Hundredths as a decimal number: 2150 -> "21.5", -5 -> "-0.05", 100 -> "1".
  static QString hundredths(int value);
  /// Writes bytes to fileName, replacing an earlier file only when all of it was written.
  static bool save(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);
};
