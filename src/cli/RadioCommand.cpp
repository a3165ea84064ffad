// tundrabase-cli radio: the radio download and the logger commands of the radio page, run
// without windows for unattended collection. Progress goes to stderr; at the end one line
// per logger on stdout: identifier, final status, its text and the records received.
#include "cli/RadioCommand.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

#include "base/Clock.h"
#include "cli/ArchiveCommand.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "cli/CliDate.h"
#include "cli/CliNumber.h"
#include "cli/CliRadioLoggerIds.h"
#include "cli/CliStderrPrompt.h"
#include "data/DataFileWriter.h"
#include "radio/CmdQuery.h"
#include "radio/RadioEvent.h"
#include "radio/RadioLink.h"
#include "radio/RadioOperations.h"
#include "radio/RfComm.h"
#include "radio/RfLoggerIndicators.h"
#include "sim/RadioSimulator.h"

namespace {

// Printed through radioCommand().help when parsing fails.
const char* const kUsage =
    "Использование: tundrabase-cli radio download --port P --channel C --loggers ID[,ID...]\n"
    "                      (--all | --from DATE --to DATE) [--packet 0..3] [--attempts 1,2] [--powers 0,1,2]\n"
    "                      --out FILE.tmd [--archive [URL]]\n"
    "       tundrabase-cli radio measure|erase|sync-time|set-period N|set-channel N --port P --channel C\n"
    "                      --loggers ID[,ID...] [--attempts 1,2] [--powers 0,1,2]\n"
    "DATE: ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч:мм:сс, местное время; --port simulate - имитатор радиомодема\n";

/// Written by the stop signals' handler, read on the main thread: an interrupted job cancels
/// its request and still writes what arrived.
int stopPipe[2] = {-1, -1};

// Does no more than restore the default action and write one byte into stopPipe. The cancelling is
// done on the main thread by the notifier that reads the pipe.
void onStopSignal(int signalNumber) {
  // A second signal ends the program the usual way.
  std::signal(signalNumber, SIG_DFL);
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

// Returns the hint that StatusIndicator gives for the status, or an empty string when
// StatusIndicator returns false; the dot it fills in is not used here.
QString statusText(int status) {
  RfLoggerIndicators::Dot dot;
  QString hint;
  return StatusIndicator(status, &dot, &hint) ? hint : QString();
}

// Counts the records of one logger over all its strings.
int recordsOf(const MeasurementSet& set, int logger) {
  int n = 0;
  for (int k = 0; k < set.tkCount(logger); ++k) n += set.measurementCount(logger, k);
  return n;
}

}  // namespace

// args[0] selects the command. Options are read from index 1, or from index 2 for set-period and
// set-channel, whose number comes right after the command word.
CliParsed<RadioOptions> parseRadioArguments(const QStringList& args, const QDateTime& now) {
  if (args.isEmpty()) return CliProblem{QStringLiteral("не задана команда радиоканала")};
  RadioOptions o;
  CmdQuery& q = o.request;
  const QString& command = args[0];
  int i = 1;
  if (command == QLatin1String("download")) {
    q.Command = RfCmdDownload;
  } else if (command == QLatin1String("measure")) {
    q.Command = RfCmdStartMeas;
  } else if (command == QLatin1String("erase")) {
    q.Command = RfCmdErase;
  } else if (command == QLatin1String("sync-time")) {
    q.Command = RfCmdSetClock;
  } else if (command == QLatin1String("set-period") || command == QLatin1String("set-channel")) {
    const bool period = command == QLatin1String("set-period");
    // A period of hours from 1 to 255, or a channel the modem byte can carry, as --channel.
    const int low = period ? 1 : 0;
    // set-period accepts 1..255 and set-channel accepts 0..255. So "set-period 0" is rejected,
    // while "set-channel 0" is accepted.
    const std::optional<int> n = args.size() > 1 ? CliNumber::parse(args[1], low, 255) : std::nullopt;
    if (!n) return CliProblem{command + QStringLiteral(": нужно число от %1 до 255").arg(low)};
    q.Command = period ? RfCmdSetPollPeriod : RfCmdSetChannel;
    (period ? q.NewPeriod : q.NewChannel) = static_cast<uint8_t>(*n);
    i = 2;
  } else {
    return CliProblem{QStringLiteral("неизвестная команда радиоканала: ") + command};
  }
  const bool download = q.Command == RfCmdDownload;

  bool all = false;
  bool haveChannel = false;
  std::optional<QDateTime> from, to;
  // These defaults apply unless --attempts or --powers replace them.
  QStringList attempts = {QStringLiteral("1"), QStringLiteral("2")};
  QStringList powers = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
  for (; i < args.size(); ++i) {
    const QString& a = args[i];
    // --archive is recognised only for download. For any other command it falls through to the
    // general branch and is rejected as an extra option after taking the next argument.
    if (a == QLatin1String("--archive") && download) {
      const auto archive = CliArchiveOption(args, i);
      if (!archive.options) return CliProblem{archive.problem};
      o.archive = *archive.options;
      continue;
    }
    // Every option except --all consumes the next argument, including unknown options and
    // download-only options given to another command, before they are rejected below.
    const bool takesValue = a != QLatin1String("--all");
    if (takesValue && i + 1 >= args.size()) return CliProblem{a + QStringLiteral(": не задано значение")};
    const QString value = takesValue ? args[++i] : QString();
    if (a == QLatin1String("--port")) {
      o.port = value;
    } else if (a == QLatin1String("--channel")) {
      const std::optional<int> c = CliNumber::parse(value, 0, 255);
      if (!c) return CliProblem{QStringLiteral("неверный радиоканал: ") + value};
      q.Ch = static_cast<uint8_t>(*c);
      haveChannel = true;
    } else if (a == QLatin1String("--loggers")) {
      const auto ids = CliRadioLoggerIds::parse(value);
      if (const auto* bad = std::get_if<CliRadioLoggerIds::Bad>(&ids))
        return CliProblem{QStringLiteral("неверный номер логгера: ") + bad->id};
      // A repeated --loggers appends to the list, so loggers accumulate in command-line order.
      // That order is the index used for statuses and for the output lines.
      for (const QString& id : std::get<QStringList>(ids)) {
        RfLogger logger;
        logger.LoggerId = id;
        q.Loggers.push_back(logger);
      }
    } else if (a == QLatin1String("--all") && download) {
      all = true;
    } else if (a == QLatin1String("--from") && download) {
      from = CliDate::parse(value, CliDate::Bound::DayStart);
      if (!from) return CliProblem{QStringLiteral("неверная дата: ") + value};
    } else if (a == QLatin1String("--to") && download) {
      to = CliDate::parse(value, CliDate::Bound::DayEnd);
      if (!to) return CliProblem{QStringLiteral("неверная дата: ") + value};
    } else if (a == QLatin1String("--packet") && download) {
      const std::optional<int> p = CliNumber::parse(value, 0, 3);
      if (!p) return CliProblem{QStringLiteral("неверный размер пакета: ") + value};
      q.PacketSize = static_cast<uint8_t>(*p);
    } else if (a == QLatin1String("--out") && download) {
      o.out = value;
    } else if (a == QLatin1String("--attempts")) {
      // Each --attempts or --powers replaces the whole list rather than adding to it.
      attempts = value.split(QLatin1Char(','));
    } else if (a == QLatin1String("--powers")) {
      powers = value.split(QLatin1Char(','));
    } else {
      return CliProblem{QStringLiteral("лишний параметр: ") + a};
    }
  }
  if (o.port.isEmpty()) return CliProblem{QStringLiteral("не задан --port")};
  if (!haveChannel) return CliProblem{QStringLiteral("не задан --channel")};
  if (q.Loggers.empty()) return CliProblem{QStringLiteral("не задан --loggers")};

  // All three attempts are cleared, then only the listed ones are enabled. For example,
  // "--attempts 3" turns on attempt 3 alone; a number listed twice is harmless.
  bool* const enabled[] = {&q.Attempt1, &q.Attempt2, &q.Attempt3};
  for (bool* e : enabled) *e = false;
  for (const QString& a : attempts) {
    const std::optional<int> n = CliNumber::parse(a, 1, 3);
    if (!n) return CliProblem{QStringLiteral("неверный номер попытки: ") + a};
    *enabled[*n - 1] = true;
  }
  // Power k of the list applies to attempt k + 1.
  if (powers.size() > 3) return CliProblem{QStringLiteral("мощностей не больше трёх")};
  int32_t* const power[] = {&q.Power1, &q.Power2, &q.Power3};
  for (int k = 0; k < powers.size(); ++k) {
    const std::optional<int> p = CliNumber::parse(powers[k], 0, 2);
    if (!p) return CliProblem{QStringLiteral("неверная мощность: ") + powers[k]};
    *power[k] = *p;
  }
  // Every enabled attempt needs a power. For example, "--attempts 1,3 --powers 0,1" fails because
  // attempt 3 has none.
  for (int k = static_cast<int>(powers.size()); k < 3; ++k)
    if (*enabled[k]) return CliProblem{QStringLiteral("для попытки %1 не задана мощность").arg(k + 1)};

  if (download) {
    if (o.out.isEmpty()) return CliProblem{QStringLiteral("не задан --out")};
    // Exactly one of --all and a --from/--to pair is required.
    if (all == (from.has_value() || to.has_value()))
      return CliProblem{QStringLiteral("задайте либо --all, либо --from и --to")};
    q.GetAllData = all;
    // --all asks for the last day up to now, the time passed in by the caller.
    q.BeginDate = all ? now.addDays(-1) : from.value_or(QDateTime());
    q.FinishDate = all ? now : to.value_or(QDateTime());
    if (!all && (!from || !to)) return CliProblem{QStringLiteral("--from и --to задаются вместе")};
    // The finish must lie at least one day after the begin.
    if (q.BeginDate.addDays(1) > q.FinishDate) return CliProblem{QStringLiteral("период должен быть не короче суток")};
  }
  return o;
}

int runRadio(const RadioOptions& options) {
  RadioOptions o = options;

  std::unique_ptr<RadioSimulator> simulator;
  QString port = o.port;
  // "simulate" starts an in-process simulator and connects to its pseudo-terminal instead of a
  // real port. The simulator's logger identifiers are printed to stderr.
  if (port == QLatin1String("simulate")) {
    simulator = std::make_unique<RadioSimulator>(RadioSimConfig::demo(Clock::system().now()), Clock::system());
    QString error;
    if (!simulator->start(&error)) {
      CliError(error);
      return 1;
    }
    port = simulator->ptyPath();
    CliError(QStringLiteral("Имитатор радиомодема: ") + simulator->engine().loggerIds().join(QStringLiteral(", ")));
  }

  std::unique_ptr<RadioLink> link = std::make_unique<RfComm>(Clock::system());
  RadioLink::StartResult started;
  // Retries up to kConnectTries times, but only while the failure text is the "modem not found"
  // text. Any other failure stops at once.
  for (int attempt = 0; attempt < RadioOperations::kConnectTries; ++attempt) {
    started = link->StartCommThread(port);
    if (started.ok || started.text != QStringLiteral("Радиомодем не обнаружен")) break;
  }
  if (!started.ok) {
    CliError(QStringLiteral("Не удалось создать коммуникационный поток! ") + started.text);
    return 1;
  }
  // The text of a successful start is reported as progress on stderr.
  CliError(started.text);

  CmdQuery& q = o.request;
  const int count = static_cast<int>(q.Loggers.size());
  // Holds the last status each logger reported, indexed by its position in q.Loggers. Both the
  // written file and the final exit code use it.
  std::vector<int> statuses(static_cast<size_t>(count), 0);
  std::unique_ptr<CmdQuery> answer;
  QEventLoop loop;
  int attemptStarted = 0;
  int attemptShown = 0;
  namespace E = RadioEvents;
  // The event loop below ends only when the Answer handler receives an answer.
  link->setEventHandler([&](const RadioEvent& event) {
    std::visit(RadioEventVisitor{
                   [&](const E::LoggerStatus& e) {
                     // Progress: each change of a logger's status once; 1 only means the command went out.
                     if (e.logger < 0 || e.logger >= count) return;
                     // Only the low byte of the status is used.
                     const int status = e.status & 0xFF;
                     int& shown = statuses[static_cast<size_t>(e.logger)];
                     // A status is printed only when it changes and is above 0. A status of 1 is
                     // printed as "request sent" instead of its hint.
                     if (status != shown && status > 0) {
                       const QString text = status == 1 ? QStringLiteral("запрос отправлен") : statusText(status);
                       CliError(q.Loggers[static_cast<size_t>(e.logger)].LoggerId + QStringLiteral(": ") + text);
                     }
                     // The stored status is updated even for 0, so a later positive status is
                     // printed again.
                     shown = status;
                   },
                   [&](const E::AttemptStarted& e) { attemptStarted = e.attempt; },
                   [&](const E::CurrentLogger& e) {
                     // An attempt is worth telling only once it visits a logger.
                     if (e.marked && e.logger >= 0 && e.logger < count && attemptStarted != attemptShown) {
                       // The attempt number is printed once, and only when a marked logger within
                       // range is visited under it.
                       CliError(QStringLiteral("Попытка %1").arg(attemptStarted));
                       attemptShown = attemptStarted;
                     }
                   },
                   [&](const E::Answer& e) {
                     // The loop keeps waiting if TakeAnswer returns nothing.
                     answer = link->TakeAnswer(e.query);
                     if (answer) loop.quit();
                   },
                   [](const auto&) {},
               },
               event);
  });
  std::unique_ptr<QSocketNotifier> stopNotifier;
  // If the pipe cannot be created, no handlers are installed and SIGINT and SIGTERM keep their
  // default action.
  if (::pipe(stopPipe) == 0) {
    stopNotifier = std::make_unique<QSocketNotifier>(stopPipe[0], QSocketNotifier::Read);
    // Reads the byte the handler wrote and cancels the command. The loop still waits for the
    // answer, so whatever arrived before the cancel is still written.
    QObject::connect(stopNotifier.get(), &QSocketNotifier::activated, [&] {
      char byte = 0;
      [[maybe_unused]] const ssize_t got = ::read(stopPipe[0], &byte, 1);
      CliError(QStringLiteral("Операция прервана"));
      link->CancelCmdExecution();
    });
    // The handlers are installed only after the notifier exists, so every byte written has a
    // reader.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
  }
  // Enqueues the request, then blocks in the event loop until the answer arrives.
  link->EnqueueRequest(q);
  loop.exec();
  // Default signal handling is restored and the notifier removed before the link's thread is
  // stopped.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  stopNotifier.reset();
  link->StopCommThread();

  int exitCode = 0;
  // answer is non-null here because the loop quits only after an answer was taken. An error text
  // makes the exit code 1, but the file is still written.
  if (!answer->ErrorString.isEmpty()) {
    CliError(answer->ErrorString);
    exitCode = 1;
  }
  const bool download = q.Command == RfCmdDownload;
  if (download) {
    // The answer's logger entries are copied and their Status replaced by the last status seen in
    // the events.
    RfLoggerArray loggers = answer->Loggers;
    for (int i = 0; i < count; ++i) loggers[static_cast<size_t>(i)].Status = static_cast<uint8_t>(statuses[i]);
    CliStderrPrompt prompt;
    // The file is written only when the results hold exactly one logger per requested logger. The
    // archive is imported only after a successful write.
    if (answer->Results.loggerCount() != count ||
        !WriteRadioDataFile(o.out, true, answer->Results, loggers, prompt, Clock::system()))
      exitCode = 1;
    else if (o.archive && !CliImportIntoArchive(*o.archive, {o.out}, false))
      exitCode = 1;
  }
  if (download) {
    // A non-empty text about skipped records is printed to stderr as a warning and does not change
    // the exit code.
    const QString skipped = RadioOperations::skippedRecordsText(answer->Loggers, answer->SkippedRecords);
    if (!skipped.isEmpty()) std::fprintf(stderr, "предупреждение: %s\n", skipped.toUtf8().constData());
  }
  for (int i = 0; i < count; ++i) {
    const int status = statuses[static_cast<size_t>(i)];
    // Any logger whose final status is neither 4 nor 5 makes the exit code 1.
    if (status != 4 && status != 5) exitCode = 1;
    // Record counts are given only for a download whose results match the logger list; otherwise 0
    // is printed.
    const int records = download && answer->Results.loggerCount() == count ? recordsOf(answer->Results, i) : 0;
    std::printf("%s %d %s %d\n", qPrintable(q.Loggers[static_cast<size_t>(i)].LoggerId), status,
                statusText(status).toUtf8().constData(), records);
  }
  // Flushed so that a script reading stdout gets every line before the program exits.
  std::fflush(stdout);
  return exitCode;
}

// Built once, on the first call. The runner parses against the current system time, and on a
// problem prints the command's help as usage.
const CliCommand& radioCommand() {
  static const CliCommand command(
      "radio",
      "radio download|measure|erase|sync-time|set-period N|set-channel N --port P --channel C --loggers ID[,ID...] ...",
      kUsage,
      [](const QStringList& args) {
        const CliParsed<RadioOptions> parsed = parseRadioArguments(args, Clock::system().now());
        return parsed.options ? runRadio(*parsed.options) : CliUsageError(parsed.problem, radioCommand().help);
      },
      "принять замеры логгеров по радиоканалу в подписанный файл или выполнить команду: "
      "замер, стирание, синхронизация часов, период опроса, радиоканал");
  return command;
}
