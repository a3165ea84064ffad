#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli export-xlsx FILE.tmd OUT.xlsx [--logger N]: every measurement of a data
/// file (of every logger, or of logger N) as an .xlsx workbook, a sheet per thermal string.
struct ExportXlsxOptions {
  QString input;
  QString output;
  std::optional<int> logger;  ///< none: every logger
};

CliParsed<ExportXlsxOptions> parseExportXlsxArguments(const QStringList& args);
int runExportXlsx(const ExportXlsxOptions& options);
const CliCommand& exportXlsxCommand();
