// The command lines of tundrabase-cli: the input is the arguments after a command's name,
// separated by zero bytes (as a shell passes them, UTF-8), and every command's parser gets
// them. No parser may crash, and options a parser accepts must be usable as they stand:
// the radio command's name a port, a channel, well-formed loggers, a power for every
// attempt switched on and, for a download, an output file and a period of at least one
// day; the others keep their numbers, sizes and periods in range (an empty file name is
// passed on as typed, for the command to refuse).
// Parsers do no I/O, so no command is ever run.
#include <QDateTime>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "cli/CliPictureSize.h"
#include "cli/ExportCsvCommand.h"
#include "cli/ExportXlsCommand.h"
#include "cli/ExportXlsxCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MergeCommand.h"
#include "cli/PlotCommand.h"
#include "cli/RadioCommand.h"
#include "cli/SimulateRadioCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/UsbDownloadCommand.h"
#include "cli/UsbInfoCommand.h"
#include "cli/UsbSettingsCommand.h"
#include "cli/VerifyCommand.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

/// A parser's outcome is options or a problem that says what is wrong, never neither.
template <typename Options>
std::optional<Options> accepted(CliParsed<Options> parsed) {
  require(parsed.options.has_value() || !parsed.problem.isEmpty());
  return std::move(parsed.options);
}

bool wellFormedId(const QString& id) {
  if (id.size() != 11 || !id.startsWith(QLatin1String("D12")) || id[3] < QLatin1Char('1') || id[3] > QLatin1Char('4') ||
      id.mid(4, 2) != QLatin1String("SN"))
    return false;
  for (int i = 6; i < 11; ++i)
    if (id[i] < QLatin1Char('0') || id[i] > QLatin1Char('9')) return false;
  return true;
}

void checkRadio(const QStringList& args) {
  const std::optional<RadioOptions> options =
      accepted(parseRadioArguments(args, QDateTime(QDate(2026, 3, 5), QTime(12, 0))));
  if (!options) return;
  const CmdQuery& q = options->request;
  require(!options->port.isEmpty() && !q.Loggers.empty());
  for (const RfLogger& logger : q.Loggers) require(wellFormedId(logger.LoggerId));
  require(q.Attempt1 || q.Attempt2 || q.Attempt3);
  const int32_t powers[] = {q.Power1, q.Power2, q.Power3};
  for (const int32_t p : powers) require(p >= 0 && p <= 2);
  require(q.PacketSize <= 3);
  switch (q.Command) {
    case RfCmdDownload:
      require(!options->out.isEmpty() && q.BeginDate.isValid() && q.FinishDate.isValid());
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
}

void checkFileCommands(const QStringList& args) {
  if (const std::optional<InfoOptions> o = accepted(parseInfoArguments(args))) require(!o->fileName.isEmpty());
  if (const std::optional<VerifyOptions> o = accepted(parseVerifyArguments(args)))
    require(!o->fileName.startsWith(QLatin1String("--")));
  if (const std::optional<MergeOptions> o = accepted(parseMergeArguments(args))) require(!o->inputs.isEmpty());
  if (const std::optional<ExportCsvOptions> o = accepted(parseExportCsvArguments(args)))
    require(o->logger.value_or(0) >= 0);
  if (const std::optional<ExportXlsOptions> o = accepted(parseExportXlsArguments(args))) require(o->logger >= 0);
  if (const std::optional<ExportXlsxOptions> o = accepted(parseExportXlsxArguments(args)))
    require(o->logger.value_or(0) >= 0);
  if (const std::optional<SummaryOptions> o = accepted(parseSummaryArguments(args)))
    require(!o->fileName.isEmpty() && (!o->from || !o->to || *o->from <= *o->to));
  if (const std::optional<PlotOptions> o = accepted(parsePlotArguments(args))) {
    require(o->logger >= 0 && o->string >= 0);
    require(o->size.width() >= CliPictureSize::kSmallestSide && o->size.width() <= CliPictureSize::kLargestSide);
    require(o->size.height() >= CliPictureSize::kSmallestSide && o->size.height() <= CliPictureSize::kLargestSide);
    require(o->from.has_value() == o->to.has_value() && (!o->from || *o->from <= *o->to));
  }
}

void checkDeviceCommands(const QStringList& args) {
  if (const std::optional<SimulateRadioOptions> o = accepted(parseSimulateRadioArguments(args)))
    require(o->loggers >= 1 && o->records >= 0 && o->records <= 65535 && o->sensors >= 0 && o->sensors <= 255);
  accepted(parseUsbInfoArguments(args));
  if (const std::optional<UsbSettingsOptions> o = accepted(parseUsbSettingsArguments(args)))
    require(!o->json || o->saveTo.isEmpty());
  if (const std::optional<UsbConfigureOptions> o = accepted(parseUsbConfigureArguments(args)))
    require(!o->fileName.isEmpty());
  accepted(parseUsbResetArguments(args));
  if (const std::optional<UsbDownloadOptions> o = accepted(parseUsbDownloadArguments(args))) {
    require(!o->out.isEmpty());
    require(o->all ? !o->from && !o->to : o->from && o->to && o->from->isValid() && o->to->isValid());
  }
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

  checkRadio(args);
  checkFileCommands(args);
  checkDeviceCommands(args);
  return 0;
}
