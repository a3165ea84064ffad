#pragma once

#include <QString>

#include "data/MeasurementSet.h"

class XlsWriter;

/// The page whose data an export takes.
enum class DataPage { Radio, Usb, Settings };

/// The workbook of "Экспорт в Excel": one logger's data on one sheet, one column per
/// measurement (at most 255) and one row per sensor.
class ExcelExport {
 public:
  /// Measurements beyond this many are left out (columns B to IV).
  static constexpr int MaxMeasurements = 255;

  /// The data check of the export for that page.
  static bool HasExportData(DataPage page, const MeasurementSet& set, int logger);
  /// The records of a whole workbook after begin and before end: row titles, then the
  /// logger's cells (none for the settings page).
  static void WriteSheet(XlsWriter& writer, DataPage page, const MeasurementSet& set, int logger,
                         const QString& loggerId);
  /// The date-time text of row 5: regional short date, a blank, "hh:nn:ss".
  static QString MeasurementTimeText(double value);
  /// Measurements of the logger the workbook would hold were there no column limit: those of
  /// its longest thermal string (every string writes into the same columns).
  static int MeasurementCount(DataPage page, const MeasurementSet& set, int logger);
  /// What the user is told when a workbook leaves measurements out; empty when it holds them all.
  static QString LeftOutText(int measurementCount);
};
