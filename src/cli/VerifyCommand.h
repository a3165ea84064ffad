#pragma once

#include <QString>
#include <QStringList>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli verify FILE.tmd: whether a data file is whole and its signature holds.
struct VerifyOptions {
  QString fileName;
};

CliParsed<VerifyOptions> parseVerifyArguments(const QStringList& args);
int runVerify(const VerifyOptions& options);
const CliCommand& verifyCommand();
