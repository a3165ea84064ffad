/*
 * Exports one logger's measurements to a CSV file. It checks that there is data, asks for a file
 * name proposed from the logger, confirms replacing an existing file, writes the wide table under
 * a busy cursor, and logs the saved file on the radio log with a local time stamp.
 */
#include "commands/CsvExportCommand.h"

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/RegionalSettings.h"
#include "base/UserPrompt.h"
#include "commands/ExportView.h"
#include "commands/ReplaceFileQuestion.h"
#include "commands/SuggestedFileName.h"
#include "data/MeasurementBook.h"

CsvExportCommand::CsvExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock)
    : chooser_(chooser), prompt_(prompt), view_(view), clock_(clock) {}

bool CsvExportCommand::ExportToCsv(bool radioPage, const MeasurementBook& book, const RfLoggerArray& loggers) {
  // The radio page exports the book's selected radio logger; any other page exports USB set index
  // 0 under the book's USB logger id.
  if (radioPage) return ExportToCsv(book.RadioSet, {book.SelectedRfLogger, SelectedRfLoggerId(book, loggers)});
  return ExportToCsv(book.UsbSet, {0, book.UsbLoggerId});
}

bool CsvExportCommand::ExportToCsv(const MeasurementSet& set, const CsvExport::Logger& logger) {
  // A logger whose first tk has no measurements also counts as having no data.
  if (!set.hasData(logger.index) || set.measurementCount(logger.index, 0) == 0) {
    prompt_.warning(QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  FileChooser::Request request;
  request.kind = FileKind::Csv;
  request.fileName = SuggestedFileName::forLogger(set, logger.index, logger.id, QStringLiteral(".csv"));
  request.filter = QStringLiteral("*.csv (*.csv);;Все файлы (*)");
  request.defaultSuffix = QStringLiteral("csv");
  const QString name = chooser_.saveFileName(request);
  // An empty name means the dialog was cancelled, so nothing is written or reported.
  if (name.isEmpty()) return false;
  if (!mayReplaceFile(prompt_, name)) return false;
  view_.setBusyCursor(true);
  QString reason;
  // The table holds only this one logger.
  const bool saved = CsvExport::save(name, CsvExport::table(set, {logger}, CsvExport::Layout::Wide), &reason);
  view_.setBusyCursor(false);
  if (!saved) {
    prompt_.error(QStringLiteral("Не удалось записать файл %1 (%2).").arg(name, reason));
    return false;
  }
  // A log line is added only after a successful save.
  view_.addRadioLogLine(RegionalSettings::locale().toString(clock_.now().time(), RegionalSettings::longTimeFormat()) +
                        QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен"));
  return true;
}
