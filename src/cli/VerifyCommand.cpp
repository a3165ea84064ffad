/*
 * Checks a data file from the command line. It takes exactly one file name, reads the file with
 * CliReadDataFile and collects every problem it finds into one line: an unread end, damaged lines,
 * a broken signature or no measurements. It exits 1 when there is any problem and 0 otherwise.
 * verifyCommand joins the parser and the runner into one command.
 */
#include "cli/VerifyCommand.h"

#include <cstdint>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"

namespace {

// Measurement lines read: each carries a check value, so these are the signed measurements.
int64_t measurementsRead(const DataFileContent& content) {
  // Sums across both the radio and the USB set, each logger of each set and each tk of that
  // logger, in a 64-bit total.
  int64_t count = 0;
  for (const MeasurementSet* set : {&content.radioSet, &content.usbSet})
    for (int logger = 0; logger < set->loggerCount(); ++logger)
      for (int tk = 0; tk < set->tkCount(logger); ++tk) count += set->measurementCount(logger, tk);
  return count;
}

}  // namespace

CliParsed<VerifyOptions> parseVerifyArguments(const QStringList& args) {
  // Options are refused before the argument count is checked, so "verify --x a.tmd" reports the
  // unknown option rather than the count.
  for (const QString& a : args)
    if (a.startsWith(QStringLiteral("--"))) return CliProblem{QStringLiteral("неизвестный параметр ") + a};
  if (args.size() != 1) return CliProblem{QStringLiteral("нужен один файл данных")};
  return VerifyOptions{args[0]};
}

int runVerify(const VerifyOptions& options) {
  DataFileContent content;
  // A read failure exits 1 at once, before any problem is collected or printed here.
  if (!CliReadDataFile(options.fileName, content)) return 1;
  QStringList problems;
  if (!content.endReached) problems << QStringLiteral("файл не читается до конца (строка %1)").arg(content.errorLine);
  if (content.damagedCount > 0) problems << QStringLiteral("повреждено строк: %1").arg(content.damagedCount);
  if (!content.signatureOk) problems << QStringLiteral("подпись нарушена");
  // A file without a single measurement has nothing the signature could vouch for.
  if (measurementsRead(content) == 0) problems << QStringLiteral("нет подписанных замеров");
  // All problems are joined with commas, so a damaged file with a broken signature prints both on
  // one line and exits 1.
  if (problems.isEmpty()) {
    std::printf("в порядке: файл прочитан до конца, повреждённых строк нет, подпись верна\n");
    return 0;
  }
  std::printf("ошибка: %s\n", problems.join(QStringLiteral(", ")).toUtf8().constData());
  return 1;
}

const CliCommand& verifyCommand() {
  static const CliCommand command(
      "verify", "verify FILE.tmd", {},
      [](const QStringList& args) {
        const CliParsed<VerifyOptions> parsed = parseVerifyArguments(args);
        // The lambda reads verifyCommand().help only when it runs, and by then the static command
        // is fully constructed.
        return parsed.options ? runVerify(*parsed.options) : CliUsageError(parsed.problem, verifyCommand().help);
      },
      "проверить подпись файла данных");
  return command;
}
