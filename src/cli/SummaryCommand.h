#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli summary FILE.tmd [--from DATE --to DATE] [--json]: a data file's depth
/// summary, string by string.
struct SummaryOptions {
  QString fileName;
  bool json = false;
  std::optional<double> from, to;  ///< days, as measurement times are counted
};

CliParsed<SummaryOptions> parseSummaryArguments(const QStringList& args);
int runSummary(const SummaryOptions& options);
const CliCommand& summaryCommand();
