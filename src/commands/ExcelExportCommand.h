#pragma once

#include <QString>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "graph/ExcelExport.h"

class Clock;
class MeasurementBook;
class ExportView;
class FileChooser;
class UserPrompt;

/// "Экспорт в Excel": asks for a file and writes one logger's data as a one-sheet workbook.
/// Keeps the workbook save dialog's last name. User-interface thread only.
class ExcelExportCommand {
 public:
  ExcelExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock);

  /// ExportToXls of the page's logger: the radio page's selected logger, or the USB logger
  /// on the USB and settings pages.
  /// ExportToXls. Radio page: set = RadioSet, logger = SelectedRfLogger, loggerId = its list
  /// entry's identifier. USB page: set = UsbSet, logger = 0, loggerId = the logger image's
  /// identifier. Settings page: the workbook gets the three row titles only.
  /// Returns true when a workbook was written.
  bool ExportToXls(DataPage page, const MeasurementBook& book, const RfLoggerArray& loggers);
  bool ExportToXls(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId);

 private:
  FileChooser& chooser_;
  UserPrompt& prompt_;
  ExportView& view_;
  const Clock& clock_;
  QString lastFileName_;
};
