/*
 * Exports a logger's data to an Excel workbook, in .xlsx or .xls form. ExportToExcel lets the user
 * choose the form through the dialog's filter or the typed extension, and keeps that choice in
 * preferredForm_ for the next proposal. ExportToXls always writes .xls. Both end in written, which
 * runs the writer under a busy cursor and turns a failure or a std::exception into a radio log
 * line and an error message.
 */
#include "commands/ExcelExportCommand.h"

#include <QFileInfo>

#include <exception>
#include <vector>

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/RegionalSettings.h"
#include "base/UserPrompt.h"
#include "commands/ExportView.h"
#include "commands/ReplaceFileQuestion.h"
#include "commands/SuggestedFileName.h"
#include "data/ChangeFileExt.h"
#include "data/MeasurementBook.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"
#include "graph/XlsxExport.h"

// These strings are later compared with whatever the chooser leaves in selectedFilter, so they
// must stay identical to the filters offered.
const QString ExcelExportCommand::XlsxFilter = QStringLiteral("*.xlsx (*.xlsx)");
const QString ExcelExportCommand::XlsFilter = QStringLiteral("*.xls (*.xls)");

namespace {
const QString kAllFiles = QStringLiteral("Все файлы (*)");
}  // namespace

ExcelExportCommand::ExcelExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock)
    : chooser_(chooser), prompt_(prompt), view_(view), clock_(clock) {}

bool ExcelExportCommand::ExportToXls(DataPage page, const MeasurementBook& book, const RfLoggerArray& loggers) {
  if (page == DataPage::Radio) {
    const int logger = book.SelectedRfLogger;
    // Only an index inside the logger list supplies a comment; -1 or an index past the list end
    // gets an empty one.
    const bool listed = logger >= 0 && logger < static_cast<int>(loggers.size());
    return ExportToExcel(page, book.RadioSet, logger, SelectedRfLoggerId(book, loggers),
                         listed ? loggers[static_cast<size_t>(logger)].Comment : QString());
  }
  // The settings page shows the USB logger's data, as the graph and the CSV export take them.
  return ExportToExcel(DataPage::Usb, book.UsbSet, 0, book.UsbLoggerId);
}

// Local time of day in the regional long format, used at the start of each log line.
QString ExcelExportCommand::timeStamp() const {
  return RegionalSettings::locale().toString(clock_.now().time(), RegionalSettings::longTimeFormat());
}

bool ExcelExportCommand::ExportToXls(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId) {
  // Uses the same data test as ExportToExcel, but the form is fixed to .xls, and preferredForm_ is
  // neither read nor changed.
  if (!ExcelExport::HasExportData(page, set, logger)) {
    prompt_.warning(QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  FileChooser::Request request;
  request.kind = FileKind::Workbook;
  request.fileName = SuggestedFileName::forLogger(set, logger, loggerId, QStringLiteral(".xls"));
  request.filter = XlsFilter + QStringLiteral(";;") + kAllFiles;
  const QString chosen = chooser_.saveFileName(request);
  if (chosen.isEmpty()) return false;
  // Any typed extension is replaced by .xls before the replace question.
  const QString name = ChangeFileExt(chosen, QStringLiteral(".xls"));
  if (!mayReplaceFile(prompt_, name)) return false;
  return writeXls(name, page, set, logger, loggerId);
}

bool ExcelExportCommand::ExportToExcel(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId,
                                       const QString& comment) {
  if (!ExcelExport::HasExportData(page, set, logger)) {
    prompt_.warning(QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  FileChooser::Request request;
  request.kind = FileKind::Workbook;
  // Both the proposed extension and the preselected filter follow the form chosen last.
  request.fileName = SuggestedFileName::forLogger(
      set, logger, loggerId, preferredForm_ == Form::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
  request.filter = XlsxFilter + QStringLiteral(";;") + XlsFilter + QStringLiteral(";;") + kAllFiles;
  QString filter = preferredForm_ == Form::Xlsx ? XlsxFilter : XlsFilter;
  // The chooser receives filter by pointer and may set it to the filter the user picked; the form
  // choice below reads it.
  request.selectedFilter = &filter;
  const QString chosen = chooser_.saveFileName(request);
  if (chosen.isEmpty()) return false;

  // A name typed with one of the two extensions says the form; otherwise the file type does,
  // and under "all files" the form offered first.
  const QString suffix = QFileInfo(chosen).suffix().toLower();
  // Traced: "data.XLSX" gives xlsx whatever the filter; "data" under the .xls filter gives xls;
  // "data.txt" under all files keeps preferredForm_.
  Form form = preferredForm_;
  if (suffix == QLatin1String("xlsx"))
    form = Form::Xlsx;
  else if (suffix == QLatin1String("xls"))
    form = Form::Xls;
  else if (filter == XlsxFilter)
    form = Form::Xlsx;
  else if (filter == XlsFilter)
    form = Form::Xls;
  const QString name = ChangeFileExt(chosen, form == Form::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
  // The form is remembered before the replace question, so declining the replacement still changes
  // the next proposal.
  preferredForm_ = form;
  if (!mayReplaceFile(prompt_, name)) return false;
  return form == Form::Xlsx ? writeXlsx(name, page, set, logger, loggerId, comment)
                            : writeXls(name, page, set, logger, loggerId);
}

bool ExcelExportCommand::writeXls(const QString& name, DataPage page, const MeasurementSet& set, int logger,
                                  const QString& loggerId) {
  return written(name, [&](QString& reason) {
    XlsWriter writer;
    writer.begin();
    writer.setFileName(name);
    ExcelExport::WriteSheet(writer, page, set, logger, loggerId);
    writer.end();
    // Only the save step's failure is checked; the writer's errorString becomes the reason.
    if (!writer.save()) {
      reason = writer.errorString();
      return false;
    }
    // The format has no column for the rest; a workbook taken for the whole download would
    // lose them without anyone noticing.
    const QString leftOut = ExcelExport::LeftOutText(ExcelExport::MeasurementCount(page, set, logger));
    // LeftOutText is empty when every measurement fits. Otherwise the text goes into the log line
    // and a warning, while the export still counts as saved.
    if (leftOut.isEmpty()) {
      view_.addRadioLogLine(timeStamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен"));
    } else {
      view_.addRadioLogLine(timeStamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен: ") + leftOut);
      prompt_.warning(QStringLiteral("Файл ") + name + QStringLiteral(" сохранен не полностью: ") + leftOut +
                      QLatin1Char('.'));
    }
    return true;
  });
}

bool ExcelExportCommand::writeXlsx(const QString& name, DataPage page, const MeasurementSet& set, int logger,
                                   const QString& loggerId, const QString& comment) {
  std::vector<XlsxExport::Logger> loggers;
  // For DataPage::Settings the list stays empty, so XlsxExport receives the set with no logger.
  if (page != DataPage::Settings) loggers.push_back({logger, loggerId, comment});
  return written(name, [&](QString& reason) {
    if (!XlsxExport::save(name, set, loggers, &reason)) return false;
    view_.addRadioLogLine(timeStamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен"));
    return true;
  });
}

bool ExcelExportCommand::written(const QString& name, const std::function<bool(QString& reason)>& write) {
  view_.setBusyCursor(true);
  // saved stays false when write throws, so the caller then gets false.
  bool saved = false;
  try {
    QString reason;
    saved = write(reason);
    if (!saved) {
      // The message's own words name one cause only; the system's reason tells a full disk or a
      // read-only folder apart.
      reason = QStringLiteral(" (") + reason + QLatin1Char(')');
      view_.addRadioLogLine(timeStamp() + QStringLiteral(" > Файл ") + name +
                            QStringLiteral(" занят другим приложением") + reason);
      prompt_.error(QStringLiteral("Файл ") + name + QStringLiteral(" занят другим приложением!") + reason);
    }
  } catch (const std::exception&) {
    view_.addRadioLogLine(timeStamp() + QStringLiteral(" > Критическая ошибка при сохранении файла ") + name);
    prompt_.error(QStringLiteral("Критическая ошибка при сохранении файла ") + name + QLatin1Char('!'));
  }
  // The cursor is reset after a normal return and after a caught std::exception alike.
  view_.setBusyCursor(false);
  return saved;
}
