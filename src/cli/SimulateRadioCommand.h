#pragma once

#include <QStringList>

#include "cli/CliParsed.h"

class CliCommand;

/// tundrabase-cli simulate-radio [--loggers N] [--records M] [--sensors K] [--fault NAME]:
/// a radio modem with radio loggers on a pseudo-terminal, served until SIGINT or SIGTERM.
struct SimulateRadioOptions {
  int loggers = 3;
  int records = 24 * 30;
  int sensors = 10;
  QStringList faults;  ///< names RadioFaultFromName knows
  /// Whether the loggers are generated from the numbers above; otherwise the demo loggers.
  bool generated = false;
};

CliParsed<SimulateRadioOptions> parseSimulateRadioArguments(const QStringList& args);
int runSimulateRadio(const SimulateRadioOptions& options);
const CliCommand& simulateRadioCommand();
