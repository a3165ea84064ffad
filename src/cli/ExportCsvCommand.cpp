/*
 * Implements export-csv. The shared export parser gives the input, the output and the logger, with
 * --long as the one extra switch. The runner reads the measurements, picks the loggers and writes
 * the table, then prints the output path. A parse problem becomes a usage error above the
 * command's help.
 */
#include "cli/ExportCsvCommand.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliExportArguments.h"
#include "graph/CsvExport.h"

CliParsed<ExportCsvOptions> parseExportCsvArguments(const QStringList& args) {
  const CliParsed<CliExportArguments> parsed =
      CliExportArguments::parse(args, QStringLiteral("таблица"), {QStringLiteral("--long")});
  if (!parsed.options) return CliProblem{parsed.problem};
  ExportCsvOptions o;
  o.input = parsed.options->input;
  o.output = parsed.options->output;
  o.logger = parsed.options->logger;
  // Without --long the layout stays Wide, the field's default.
  if (parsed.options->switches.contains(QStringLiteral("--long"))) o.layout = CsvExport::Layout::Long;
  return o;
}

int runExportCsv(const ExportCsvOptions& o) {
  const QStringList files = {o.input, o.output};
  const CsvExport::Layout layout = o.layout;
  const std::optional<int> logger = o.logger;
  DataFileContent content;
  // Reading the file and choosing the loggers report their own errors; here they only become exit
  // code 1.
  if (!CliReadMeasurements(files[0], content)) return 1;

  const auto taken = CliExportLoggers(content, logger);
  if (!taken) return 1;
  std::vector<CsvExport::Logger> chosen;
  for (const CliFileLogger& l : *taken) chosen.push_back({l.index, l.id});
  QString reason;
  // The table is built whole and then saved; a failed save puts the reason it gives into the
  // message.
  if (!CsvExport::save(files[1], CsvExport::table(content.set(), chosen, layout), &reason)) {
    CliError(QStringLiteral("Не удалось записать файл %1 (%2)").arg(files[1], reason));
    return 1;
  }
  std::printf("%s\n", files[1].toUtf8().constData());
  return 0;
}

const CliCommand& exportCsvCommand() {
  static const CliCommand command(
      "export-csv", "export-csv FILE.tmd OUT.csv [--logger N] [--long]", {},
      [](const QStringList& args) {
        const CliParsed<ExportCsvOptions> parsed = parseExportCsvArguments(args);
        // The help comes from the static command, which is always built by the time its runner can
        // be called.
        return parsed.options ? runExportCsv(*parsed.options) : CliUsageError(parsed.problem, exportCsvCommand().help);
      },
      "записать замеры файла данных (всех логгеров или логгера N) в таблицу CSV");
  return command;
}
