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
  if (parsed.options->switches.contains(QStringLiteral("--long"))) o.layout = CsvExport::Layout::Long;
  return o;
}

int runExportCsv(const ExportCsvOptions& o) {
  const QStringList files = {o.input, o.output};
  const CsvExport::Layout layout = o.layout;
  const std::optional<int> logger = o.logger;
  DataFileContent content;
  if (!CliReadMeasurements(files[0], content)) return 1;

  std::vector<CsvExport::Logger> all;
  if (content.usbFile) {
    if (content.usbSet.loggerCount() > 0) all.push_back({0, content.usbHeader.loggerId});
  } else {
    for (size_t i = 0; i < content.radioLoggers.size(); ++i)
      all.push_back({static_cast<int>(i), content.radioLoggers[i].LoggerId});
  }
  std::vector<CsvExport::Logger> chosen = all;
  if (logger) {
    if (*logger >= static_cast<int>(all.size())) {
      CliError(QStringLiteral("В файле нет логгера %1 (логгеров: %2)").arg(*logger).arg(all.size()));
      return 1;
    }
    chosen = {all[static_cast<size_t>(*logger)]};
  }
  bool any = false;
  for (const CsvExport::Logger& l : chosen)
    for (int k = 0; k < content.set().tkCount(l.index); ++k)
      any = any || content.set().measurementCount(l.index, k) > 0;
  if (!any) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return 1;
  }
  QString reason;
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
        return parsed.options ? runExportCsv(*parsed.options) : CliUsageError(parsed.problem, exportCsvCommand().help);
      },
      "записать замеры файла данных (всех логгеров или логгера N) в таблицу CSV");
  return command;
}
