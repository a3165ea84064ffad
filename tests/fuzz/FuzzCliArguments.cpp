// The command line of tundrabase-cli radio: the input is its arguments, separated by zero
// bytes (as a shell passes them, UTF-8). The option parser must never crash, and a command
// line it accepts must name a port, a channel, at least one well-formed logger, a power for
// every attempt switched on and, for a download, an output file and a period of at least
// one day.
//
// The parser is internal to the command's source file and runs before anything touches a
// port or a file, so the harness compiles that file in and calls the parser alone; the
// command itself is never run. The other commands parse their arguments inside the command
// body, between the steps that open devices and files, so they have no parser to call.
#include <cstdint>
#include <cstdlib>

#include "cli/RadioCommand.cpp"  // NOLINT(bugprone-suspicious-include): reaches its internal parser

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool wellFormedId(const QString& id) {
  if (id.size() != 11 || !id.startsWith(QLatin1String("D12")) || id[3] < QLatin1Char('1') || id[3] > QLatin1Char('4') ||
      id.mid(4, 2) != QLatin1String("SN"))
    return false;
  for (int i = 6; i < 11; ++i)
    if (id[i] < QLatin1Char('0') || id[i] > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QStringList args;
  size_t start = 0;
  for (size_t i = 0; i <= size && args.size() < 64; ++i) {
    if (i < size && data[i] != 0) continue;
    args << QString::fromUtf8(reinterpret_cast<const char*>(data + start), static_cast<qsizetype>(i - start));
    start = i + 1;
  }
  if (size == 0) args.clear();

  Options options;
  const QString problem = parse(args, options);
  if (!problem.isEmpty()) return 0;

  const CmdQuery& q = options.request;
  require(!options.port.isEmpty() && !q.Loggers.empty());
  for (const RfLogger& logger : q.Loggers) require(wellFormedId(logger.LoggerId));
  require(q.Attempt1 || q.Attempt2 || q.Attempt3);
  const int32_t powers[] = {q.Power1, q.Power2, q.Power3};
  for (const int32_t p : powers) require(p >= 0 && p <= 2);
  require(q.PacketSize <= 3);
  switch (q.Command) {
    case RfCmdDownload:
      require(!options.out.isEmpty() && q.BeginDate.isValid() && q.FinishDate.isValid());
      require(q.BeginDate.addDays(1) <= q.FinishDate);
      break;
    case RfCmdSetPollPeriod:
      require(q.NewPeriod >= 1);
      break;
    case RfCmdStartMeas:
    case RfCmdErase:
    case RfCmdSetClock:
    case RfCmdSetChannel:
      break;
    default:
      std::abort();
  }
  return 0;
}
