// The port path goes to stdout first, then one line per logger, so a script can read where
// to connect before the loggers are listed.
#include "cli/SimulateRadioCommand.h"

#include <QDateTime>

#include <csignal>
#include <cstdio>

#include "base/Clock.h"
#include "cli/CliCommand.h"
#include "cli/CliNumber.h"
#include "sim/RadioSimulator.h"

// Counting options are described by a table of bounds and member pointers. Giving any of them sets
// generated, so the simulator builds a generated set of loggers instead of the demo one. --fault
// can be repeated; each name is kept.
CliParsed<SimulateRadioOptions> parseSimulateRadioArguments(const QStringList& args) {
  SimulateRadioOptions o;
  struct Count {
    const char* option;
    int low, high;
    int SimulateRadioOptions::*value;
  };
  static const Count kCounts[] = {{"--loggers", 1, 99999, &SimulateRadioOptions::loggers},
                                  {"--records", 0, 65535, &SimulateRadioOptions::records},
                                  {"--sensors", 0, 255, &SimulateRadioOptions::sensors}};
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args.at(i);
    const Count* count = nullptr;
    for (const Count& c : kCounts)
      if (a == QLatin1String(c.option)) count = &c;
    // Only table options and --fault are accepted, and each of them takes a value.
    if (!count && a != QLatin1String("--fault")) return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра ") + a};
    const QString& value = args.at(++i);
    if (!count) {
      // The fault name is checked here but stored as text; it is converted again when injected.
      if (!RadioFaultFromName(value)) return CliProblem{QStringLiteral("неизвестная неисправность: ") + value};
      o.faults.append(value);
      continue;
    }
    const std::optional<int> n = CliNumber::parse(value, count->low, count->high);
    if (!n)
      return CliProblem{QStringLiteral("%1: ожидается число от %2 до %3").arg(a).arg(count->low).arg(count->high)};
    // Writes through the member pointer. A repeated option overwrites the earlier value.
    o.*(count->value) = *n;
    // Counts not given keep the defaults of SimulateRadioOptions.
    o.generated = true;
  }
  return o;
}

int runSimulateRadio(const SimulateRadioOptions& o) {
  const QDateTime now = Clock::system().now();
  RadioSimConfig config =
      o.generated ? RadioSimConfig::generated(o.loggers, o.records, o.sensors, now) : RadioSimConfig::demo(now);
  // Sets a fixed answer delay of 20 ms for both generated and demo configurations.
  config.answerDelayMs = 20;

  // The signals are taken by sigwait below; blocked before the serving thread starts, so
  // that thread inherits the mask and never receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  RadioSimulator simulator(config, Clock::system());
  QString error;
  if (!simulator.start(&error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  // Each named fault is injected into every simulated logger.
  for (const QString& name : o.faults)
    for (const QString& id : simulator.engine().loggerIds())
      simulator.engine().injectFault(id, *RadioFaultFromName(name));
  std::printf("%s\n", qPrintable(simulator.ptyPath()));
  for (const RadioSimLogger& logger : config.loggers)
    std::printf("%s sensors=%d records=%zu\n", qPrintable(logger.id), logger.sensorCount(), logger.records.size());
  // Flushed so that a script reading through a pipe sees the path and the logger list before this
  // thread blocks.
  std::fflush(stdout);

  int received = 0;
  // Blocks until SIGINT or SIGTERM arrives, then stops the simulator and exits with 0.
  sigwait(&stopSignals, &received);
  simulator.stop();
  return 0;
}

// The usage text lists the fault names that RadioFaultNames reports, so it always matches what
// --fault accepts.
const CliCommand& simulateRadioCommand() {
  static const CliCommand command(
      "simulate-radio", "simulate-radio [--loggers N] [--records M] [--sensors K] [--fault NAME]",
      "Использование: tundrabase-cli simulate-radio [--loggers N] [--records M] [--sensors K] [--fault NAME]\n"
      "сбои (--fault): " +
          RadioFaultNames().join(QStringLiteral(", ")).toStdString() + "\n",
      [](const QStringList& args) {
        const CliParsed<SimulateRadioOptions> parsed = parseSimulateRadioArguments(args);
        return parsed.options ? runSimulateRadio(*parsed.options)
                              : CliUsageError(parsed.problem, simulateRadioCommand().help);
      },
      "имитатор радиомодема с радиологгерами на псевдотерминале (путь выводится)");
  return command;
}
