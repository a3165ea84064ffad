#include <climits>
#include <cstdio>
#include <optional>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "graph/CsvExport.h"

namespace {

int usage() {
  std::fprintf(stderr, "Использование: tundrabase-cli export-csv FILE.tmd OUT.csv [--logger N] [--long]\n");
  return 2;
}

int runExportCsv(const QStringList& args) {
  QStringList files;
  std::optional<int> logger;
  CsvExport::Layout layout = CsvExport::Layout::Wide;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--logger")) {
      if (i + 1 >= args.size()) return usage();
      const std::optional<int> n = CliParseInt(args[++i], 0, INT_MAX);
      if (!n) return usage();
      logger = *n;
    } else if (args[i] == QStringLiteral("--long")) {
      layout = CsvExport::Layout::Long;
    } else if (args[i].startsWith(QStringLiteral("--"))) {
      return usage();
    } else {
      files << args[i];
    }
  }
  if (files.size() != 2) return usage();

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

const CliCommand kExportCsv("export-csv", "export-csv FILE.tmd OUT.csv [--logger N] [--long]", runExportCsv,
                            "записать замеры файла данных (всех логгеров или логгера N) в таблицу CSV");

}  // namespace
