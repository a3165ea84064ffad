#pragma once

#include <QString>
#include <QStringList>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli info FILE.tmd [--json]: what a data file holds.
struct InfoOptions {
  QString fileName;
  bool json = false;
};

CliParsed<InfoOptions> parseInfoArguments(const QStringList& args);
int runInfo(const InfoOptions& options);
const CliCommand& infoCommand();
