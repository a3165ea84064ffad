#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"
#include "graph/CsvExport.h"

class CliCommand;

/// tundrabase-cli export-csv FILE.tmd OUT.csv [--logger N] [--long]: a data file's
/// measurements as a CSV table.
struct ExportCsvOptions {
  QString input;
  QString output;
  std::optional<int> logger;  ///< none: every logger
  CsvExport::Layout layout = CsvExport::Layout::Wide;
};

CliParsed<ExportCsvOptions> parseExportCsvArguments(const QStringList& args);
int runExportCsv(const ExportCsvOptions& options);
const CliCommand& exportCsvCommand();
