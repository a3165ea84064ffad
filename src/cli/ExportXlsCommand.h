#pragma once

#include <QString>
#include <QStringList>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli export-xls FILE.tmd OUT.xls [--logger N]: a logger's measurements as an
/// Excel workbook.
struct ExportXlsOptions {
  QString input;
  QString output;
  int logger = 0;
};

CliParsed<ExportXlsOptions> parseExportXlsArguments(const QStringList& args);
int runExportXls(const ExportXlsOptions& options);
const CliCommand& exportXlsCommand();
