/*
 * Implements export-xlsx. The shared export parser gives the input, the output and an optional
 * logger. The runner reads the measurements, takes every logger or the one asked for, and saves
 * them through XlsxExport, printing the output path on success. A command-line problem becomes a
 * usage error with the command's help.
 */
#include "cli/ExportXlsxCommand.h"

#include <QLocale>

#include <cstdio>
#include <vector>

#include "base/RegionalSettings.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliExportArguments.h"
#include "graph/XlsxExport.h"

CliParsed<ExportXlsxOptions> parseExportXlsxArguments(const QStringList& args) {
  const CliParsed<CliExportArguments> parsed = CliExportArguments::parse(args, QStringLiteral("книга Excel"));
  if (!parsed.options) return CliProblem{parsed.problem};
  return ExportXlsxOptions{parsed.options->input, parsed.options->output, parsed.options->logger};
}

int runExportXlsx(const ExportXlsxOptions& o) {
  // Sensor positions with the program's decimal separator, whatever locale the shell runs in.
  QLocale::setDefault(RegionalSettings::programLocale(QLocale::system()));
  DataFileContent content;
  if (!CliReadMeasurements(o.input, content)) return 1;

  const auto taken = CliExportLoggers(content, o.logger);
  // CliExportLoggers reports its own error; an empty result means stop with 1.
  if (!taken) return 1;
  std::vector<XlsxExport::Logger> chosen;
  // Unlike the CSV export, each logger's comment goes into the workbook too.
  for (const CliFileLogger& l : *taken) chosen.push_back({l.index, l.id, l.comment});
  QString reason;
  if (!XlsxExport::save(o.output, content.set(), chosen, &reason)) {
    CliError(QStringLiteral("Не удалось записать файл %1 (%2)").arg(o.output, reason));
    return 1;
  }
  std::printf("%s\n", o.output.toUtf8().constData());
  return 0;
}

const CliCommand& exportXlsxCommand() {
  static const CliCommand command(
      "export-xlsx", "export-xlsx FILE.tmd OUT.xlsx [--logger N]", {},
      [](const QStringList& args) {
        const CliParsed<ExportXlsxOptions> parsed = parseExportXlsxArguments(args);
        return parsed.options ? runExportXlsx(*parsed.options)
                              : CliUsageError(parsed.problem, exportXlsxCommand().help);
      },
      "записать все замеры файла данных (всех логгеров или логгера N) в книгу Excel (.xlsx), лист на термокосу");
  return command;
}
