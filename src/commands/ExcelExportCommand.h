#pragma once

#include <QString>

#include <functional>

#include "data/MeasurementSet.h"
#include "data/RfLogger.h"
#include "graph/ExcelExport.h"

class Clock;
class MeasurementBook;
class ExportView;
class FileChooser;
class UserPrompt;

/// "Экспорт в Excel": asks for a file and writes one logger's data as a workbook, in the
/// form whose file type the user chose in the save dialog: .xlsx (every measurement, a sheet
/// per thermal string) or .xls (one sheet, at most 255 measurements). Proposes a name after
/// the logger and its newest measurement and keeps the file type last chosen.
/// User-interface thread only.
class ExcelExportCommand {
 public:
  enum class Form { Xlsx, Xls };

  /// The save dialog's file types, in the order it offers them.
  static const QString XlsxFilter;
  static const QString XlsFilter;

  ExcelExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock);

  /// The export of the page's logger: the radio page's selected logger, or the USB logger on
  /// the USB and settings pages, in the form the user chooses.
  bool ExportToXls(DataPage page, const MeasurementBook& book, const RfLoggerArray& loggers);
  /// ExportToXls. Radio page: set = RadioSet, logger = SelectedRfLogger, loggerId = its list
  /// entry's identifier. USB page: set = UsbSet, logger = 0, loggerId = the logger image's
  /// identifier. Settings page: the workbook gets the three row titles only.
  /// Offers the .xls form alone. Returns true when a workbook was written.
  bool ExportToXls(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId);
  /// The data check of ExportToXls, then a save dialog offering both forms; writes the form
  /// chosen. comment: the logger's comment for the .xlsx header block.
  bool ExportToExcel(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId,
                     const QString& comment = QString());

  /// The file type the dialog shows first: .xlsx for a new user, then the last one chosen.
  Form preferredForm() const { return preferredForm_; }
  void setPreferredForm(Form form) { preferredForm_ = form; }

 private:
  bool writeXls(const QString& name, DataPage page, const MeasurementSet& set, int logger, const QString& loggerId);
  bool writeXlsx(const QString& name, DataPage page, const MeasurementSet& set, int logger, const QString& loggerId,
                 const QString& comment);
  /// Runs write (false and the reason when the file could not be written) under the busy
  /// cursor, and tells the user of a failure or a crash.
  bool written(const QString& name, const std::function<bool(QString& reason)>& write);
  QString timeStamp() const;

  FileChooser& chooser_;
  UserPrompt& prompt_;
  ExportView& view_;
  const Clock& clock_;
  Form preferredForm_ = Form::Xlsx;
};
