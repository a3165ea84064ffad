#include "commands/ExcelExportCommand.h"

#include <QFileInfo>

#include <exception>

#include "base/Clock.h"
#include "base/FileChooser.h"
#include "base/RegionalSettings.h"
#include "base/UserPrompt.h"
#include "commands/ExportView.h"
#include "commands/ReplaceFileQuestion.h"
#include "data/ChangeFileExt.h"
#include "data/MeasurementBook.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"

ExcelExportCommand::ExcelExportCommand(FileChooser& chooser, UserPrompt& prompt, ExportView& view, const Clock& clock)
    : chooser_(chooser), prompt_(prompt), view_(view), clock_(clock) {}

bool ExcelExportCommand::ExportToXls(DataPage page, const MeasurementBook& book, const RfLoggerArray& loggers) {
  if (page == DataPage::Radio)
    return ExportToXls(page, book.RadioSet, book.SelectedRfLogger, SelectedRfLoggerId(book, loggers));
  // The settings page shows the USB logger's data, as the graph and the CSV export take them.
  return ExportToXls(DataPage::Usb, book.UsbSet, 0, book.UsbLoggerId);
}

bool ExcelExportCommand::ExportToXls(DataPage page, const MeasurementSet& set, int logger, const QString& loggerId) {
  if (!ExcelExport::HasExportData(page, set, logger)) {
    prompt_.warning(QStringLiteral("Нет данных для сохранения!"));
    return false;
  }
  FileChooser::Request request;
  request.folder = lastFileName_.isEmpty() ? QString() : QFileInfo(lastFileName_).absolutePath();
  request.fileName = lastFileName_.isEmpty() ? QString() : QFileInfo(lastFileName_).fileName();
  request.filter = QStringLiteral("*.xls (*.xls);;Все файлы (*)");
  const QString chosen = chooser_.saveFileName(request);
  if (chosen.isEmpty()) return false;
  const QString name = ChangeFileExt(chosen, QStringLiteral(".xls"));
  lastFileName_ = name;
  if (!mayReplaceFile(prompt_, name)) return false;

  const auto stamp = [this] {
    return RegionalSettings::locale().toString(clock_.now().time(), RegionalSettings::longTimeFormat());
  };
  view_.setBusyCursor(true);
  bool saved = false;
  try {
    XlsWriter writer;
    writer.begin();
    writer.setFileName(name);
    ExcelExport::WriteSheet(writer, page, set, logger, loggerId);
    writer.end();
    saved = writer.save();
    if (saved) {
      // The format has no column for the rest; a workbook taken for the whole download would
      // lose them without anyone noticing.
      const QString leftOut = ExcelExport::LeftOutText(ExcelExport::MeasurementCount(page, set, logger));
      if (leftOut.isEmpty()) {
        view_.addRadioLogLine(stamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен"));
      } else {
        view_.addRadioLogLine(stamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" сохранен: ") + leftOut);
        prompt_.warning(QStringLiteral("Файл ") + name + QStringLiteral(" сохранен не полностью: ") + leftOut +
                        QLatin1Char('.'));
      }
    } else {
      // The message's own words name one cause only; the system's reason tells a full disk or a
      // read-only folder apart.
      const QString reason = QStringLiteral(" (") + writer.errorString() + QLatin1Char(')');
      view_.addRadioLogLine(stamp() + QStringLiteral(" > Файл ") + name + QStringLiteral(" занят другим приложением") +
                            reason);
      prompt_.error(QStringLiteral("Файл ") + name + QStringLiteral(" занят другим приложением!") + reason);
    }
  } catch (const std::exception&) {
    view_.addRadioLogLine(stamp() + QStringLiteral(" > Критическая ошибка при сохранении файла ") + name);
    prompt_.error(QStringLiteral("Критическая ошибка при сохранении файла ") + name + QLatin1Char('!'));
  }
  view_.setBusyCursor(false);
  return saved;
}
