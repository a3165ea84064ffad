#pragma once

#include <QString>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "graph/CsvExport.h"

class Clock;
class MeasurementBook;
class ExportView;
class FileChooser;
class UserPrompt;

/// "Экспорт в CSV": asks for a file (named after the logger and its newest measurement) and
/// writes the logger's data in the wide layout. User-interface thread only.
class CsvExportCommand {
 public:
  CsvExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock);

  /// The data of the page's logger, as "Экспорт в Excel" takes it: the radio page's selected
  /// logger, or the USB logger on the other pages. True when a file was written.
  bool ExportToCsv(bool radioPage, const MeasurementBook& book, const RfLoggerArray& loggers);
  bool ExportToCsv(const MeasurementSet& set, const CsvExport::Logger& logger);

 private:
  FileChooser& chooser_;
  UserPrompt& prompt_;
  ExportView& view_;
  const Clock& clock_;
};
