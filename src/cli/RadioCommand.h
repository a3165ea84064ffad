#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"
#include "radio/CmdQuery.h"

class CliCommand;

/// tundrabase-cli radio download|measure|erase|sync-time|set-period N|set-channel N: the
/// radio page's logger commands over a modem, run without windows.
struct RadioOptions {
  QString port;  ///< a serial port, or "simulate" for a simulated modem
  CmdQuery request;
  QString out;  ///< the data file a download writes
  /// --archive [URL]: the archive a download's file is imported into afterwards (empty for
  /// the default archive); nothing without the option.
  std::optional<QString> archive;
};

/// now: the time "--all" downloads up to (its request asks for the last day).
CliParsed<RadioOptions> parseRadioArguments(const QStringList& args, const QDateTime& now);
int runRadio(const RadioOptions& options);
const CliCommand& radioCommand();
