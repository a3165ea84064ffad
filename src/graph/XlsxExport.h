#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "data/MeasurementSet.h"

/// Measurements as an Office Open XML workbook (.xlsx), every one of them: one sheet per
/// logger and thermal string, named after them, and one row per measurement.
///
/// Sheet layout (rows as a spreadsheet numbers them):
///   1 "Логгер" and the identifier; 2 "Комментарий" and the comment; 3 "Термокоса" and the
///   string's serial; 4 "Тип термокосы" and its type code; 5 empty;
///   6 headings: "№", "Дата, время", "Батарея, В", then one per sensor: its position in metres
///   as the data table writes it ("0,5 м"), or on a type-4 probe its quantity ("To, °C");
///   7 onward: one measurement a row: its number, the date-time as a spreadsheet date, the
///   battery and the values, numbers shown with two decimals; a missing value is an empty cell.
/// Rows 1 to 6 stay in view when scrolling. A string with more measurements than a sheet has
/// rows goes on over further sheets, their names followed by " (2)", " (3)", …
///
/// Written row by row through temporary files, so memory stays small whatever the count.
class XlsxExport {
 public:
  /// One logger of a set, and the texts of its header block.
  struct Logger {
    int index = 0;
    QString id;
    QString comment;
  };

  /// Rows of a sheet, as the format allows them.
  static constexpr int MaxRows = 1048576;
  /// Rows above the first measurement.
  static constexpr int HeaderRows = 6;

  /// Writes the loggers' data to fileName. An earlier file is replaced only once the whole
  /// workbook is written; otherwise it stays as it was, and error (when given) receives the
  /// reason. rowsPerSheet: rows a sheet may hold (the format's limit; tests lower it).
  static bool save(const QString& fileName, const MeasurementSet& set, const std::vector<Logger>& loggers,
                   QString* error = nullptr, int rowsPerSheet = MaxRows);

  /// The sheet name of a logger's string: identifier, "ТК" and the serial as the data file
  /// writes it, with the characters a sheet name may not hold replaced and cut to 31 characters.
  static QString sheetName(const QString& loggerId, int16_t serial);
  /// The heading of sensor s of a string of that type.
  static QString sensorHeading(const std::vector<int16_t>& distances, size_t s, uint8_t type);
};
