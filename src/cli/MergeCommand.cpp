#include <cstdio>

#include "base/Clock.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "data/DataFileMerge.h"
#include "data/DataFileTexts.h"

namespace {

int usage() {
  std::fprintf(stderr, "Использование: tundrabase-cli merge OUT.tmd IN.tmd... [--accept-unsigned]\n");
  return 2;
}

int runMerge(const QStringList& args) {
  QStringList files;
  bool acceptUnsigned = false;
  for (const QString& a : args) {
    if (a == QStringLiteral("--accept-unsigned"))
      acceptUnsigned = true;
    else if (a.startsWith(QStringLiteral("--")))
      return usage();
    else
      files << a;
  }
  if (files.size() < 2) return usage();
  const QString out = files.takeFirst();
  if (!DataFileTexts::IsDataFileName(out)) {
    CliError(DataFileTexts::UnsupportedText(out));
    return 2;
  }
  std::vector<DataFileMerge::Input> inputs;
  QString error;
  bool askedUnsigned = false;
  const auto accept = [acceptUnsigned, &askedUnsigned](const QString& name) {
    askedUnsigned = true;
    if (acceptUnsigned) CliError(QStringLiteral("предупреждение: %1 принят без электронной подписи").arg(name));
    return acceptUnsigned;
  };
  if (!DataFileMerge::readInputs(files, accept, inputs, error)) {
    if (askedUnsigned && !acceptUnsigned) error += QStringLiteral(" (--accept-unsigned принимает такие файлы)");
    CliError(error);
    return 1;
  }
  const DataFileMerge::Result result = DataFileMerge::merge(inputs);
  if (result.measurements == 0) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return 1;
  }
  QString reason;
  if (!DataFileMerge::write(result, out, Clock::system().now(), &reason)) {
    CliError(DataFileMerge::writeFailedText(out, reason));
    return 1;
  }
  std::fputs(DataFileMerge::reportText(result, out).append(QLatin1Char('\n')).toUtf8().constData(), stdout);
  return 0;
}

const CliCommand kMerge("merge", "merge OUT.tmd IN.tmd... [--accept-unsigned]", runMerge,
                        "объединить файлы данных одних логгеров в один подписанный файл: замеры по времени, "
                        "без повторов");

}  // namespace
