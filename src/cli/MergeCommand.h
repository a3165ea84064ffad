#pragma once

#include <QString>
#include <QStringList>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli merge OUT.tmd IN.tmd... [--accept-unsigned]: data files of the same
/// loggers joined into one signed file.
struct MergeOptions {
  QString out;
  QStringList inputs;
  bool acceptUnsigned = false;
};

CliParsed<MergeOptions> parseMergeArguments(const QStringList& args);
int runMerge(const MergeOptions& options);
const CliCommand& mergeCommand();
