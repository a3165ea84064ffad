/*
 * Implements export-xls: one logger's measurements are written as an Excel sheet through
 * XlsWriter, and the output path is printed on success. Unlike the other exports, the logger
 * defaults to 0 and a USB file allows only logger 0. A bad logger for a USB file exits with 2 even
 * though the file has already been read.
 */
#include "cli/ExportXlsCommand.h"

#include <QLocale>

#include <cstdio>
#include <optional>

#include "base/RegionalSettings.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliExportArguments.h"
#include "graph/ExcelExport.h"
#include "graph/XlsWriter.h"

CliParsed<ExportXlsOptions> parseExportXlsArguments(const QStringList& args) {
  const CliParsed<CliExportArguments> parsed = CliExportArguments::parse(args, QStringLiteral("книга Excel"));
  if (!parsed.options) return CliProblem{parsed.problem};
  // A missing --logger becomes 0, the first logger.
  return ExportXlsOptions{parsed.options->input, parsed.options->output, parsed.options->logger.value_or(0)};
}

int runExportXls(const ExportXlsOptions& o) {
  const QStringList files = {o.input, o.output};
  const int logger = o.logger;
  // Dates as the program writes them, whatever locale the shell runs in.
  QLocale::setDefault(RegionalSettings::programLocale(QLocale::system()));
  DataFileContent content;
  if (!CliReadMeasurements(files[0], content)) return 1;

  // The file's kind selects the page passed to every ExcelExport call below.
  const DataPage page = content.usbFile ? DataPage::Usb : DataPage::Radio;
  QString loggerId;
  if (content.usbFile) {
    if (logger != 0) {
      CliError(QStringLiteral("В файле USB-логгера только логгер 0"));
      // Exit code 2, as for a bad command line, because the logger number is wrong rather than the
      // file.
      return 2;
    }
    loggerId = content.usbHeader.loggerId;
  } else if (logger < static_cast<int>(content.radioLoggers.size())) {
    loggerId = content.radioLoggers[logger].LoggerId;
  }
  if (!ExcelExport::HasExportData(page, content.set(), logger)) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return 1;
  }

  XlsWriter writer;
  writer.setFileName(files[1]);
  ExcelExport::WriteSheet(writer, page, content.set(), logger, loggerId);
  writer.end();
  if (!writer.save()) {
    // Any save failure is reported with the busy-file wording, followed by the writer's error
    // string.
    CliError(QStringLiteral("Файл ") + writer.fileName() + QStringLiteral(" занят другим приложением! (") +
             writer.errorString() + QLatin1Char(')'));
    return 1;
  }
  // A non-empty LeftOutText is printed as a warning after the save, and the exit code stays 0.
  if (const QString leftOut = ExcelExport::LeftOutText(ExcelExport::MeasurementCount(page, content.set(), logger));
      !leftOut.isEmpty())
    CliError(QStringLiteral("предупреждение: ") + leftOut);
  std::printf("%s\n", writer.fileName().toUtf8().constData());
  return 0;
}

const CliCommand& exportXlsCommand() {
  static const CliCommand command(
      "export-xls", "export-xls FILE.tmd OUT.xls [--logger N]", {},
      [](const QStringList& args) {
        const CliParsed<ExportXlsOptions> parsed = parseExportXlsArguments(args);
        return parsed.options ? runExportXls(*parsed.options) : CliUsageError(parsed.problem, exportXlsCommand().help);
      },
      "записать замеры файла данных (логгера N, по умолчанию первого) в книгу Excel");
  return command;
}
