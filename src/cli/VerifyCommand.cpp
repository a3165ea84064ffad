#include <cstdint>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"

namespace {

// Measurement lines read: each carries a check value, so these are the signed measurements.
int64_t measurementsRead(const DataFileContent& content) {
  int64_t count = 0;
  for (const MeasurementSet* set : {&content.radioSet, &content.usbSet})
    for (int logger = 0; logger < set->loggerCount(); ++logger)
      for (int tk = 0; tk < set->tkCount(logger); ++tk) count += set->measurementCount(logger, tk);
  return count;
}

int runVerify(const QStringList& args) {
  if (args.size() != 1 || args[0].startsWith(QStringLiteral("--"))) {
    std::fprintf(stderr, "Использование: tundrabase-cli verify FILE.tmd\n");
    return 2;
  }
  DataFileContent content;
  if (!CliReadDataFile(args[0], content)) return 1;
  QStringList problems;
  if (!content.endReached) problems << QStringLiteral("файл не читается до конца (строка %1)").arg(content.errorLine);
  if (content.damagedCount > 0) problems << QStringLiteral("повреждено строк: %1").arg(content.damagedCount);
  if (!content.signatureOk) problems << QStringLiteral("подпись нарушена");
  // A file without a single measurement has nothing the signature could vouch for.
  if (measurementsRead(content) == 0) problems << QStringLiteral("нет подписанных замеров");
  if (problems.isEmpty()) {
    std::printf("ok: файл прочитан до конца, повреждённых строк нет, подпись верна\n");
    return 0;
  }
  std::printf("ошибка: %s\n", problems.join(QStringLiteral(", ")).toUtf8().constData());
  return 1;
}

const CliCommand kVerify("verify", "verify FILE.tmd", runVerify, "проверить подпись файла данных");

}  // namespace
