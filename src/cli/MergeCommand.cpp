/*
 * Implements merge: the first file argument is the output and the rest are inputs. The runner
 * checks the output name, reads the inputs through DataFileMerge, merges them, writes the result
 * with the system clock's current time, and prints the merge report. Unsigned inputs are refused
 * unless --accept-unsigned is given, and each one accepted that way is warned about.
 */
#include "cli/MergeCommand.h"

#include <cstdio>

#include "base/Clock.h"
#include "cli/CliCommand.h"
#include "cli/CliDataFile.h"
#include "data/DataFileMerge.h"
#include "data/DataFileTexts.h"

CliParsed<MergeOptions> parseMergeArguments(const QStringList& args) {
  MergeOptions o;
  QStringList files;
  for (const QString& a : args) {
    if (a == QStringLiteral("--accept-unsigned"))
      o.acceptUnsigned = true;
    else if (a.startsWith(QStringLiteral("--")))
      return CliProblem{QStringLiteral("неизвестный параметр ") + a};
    else
      files << a;
  }
  // At least two files are needed, the output plus one input; options may stand anywhere among
  // them.
  if (files.size() < 2) return CliProblem{QStringLiteral("нужны файл результата и хотя бы один файл данных")};
  o.out = files.takeFirst();
  o.inputs = files;
  return o;
}

int runMerge(const MergeOptions& o) {
  // A wrong output name counts as a usage fault, exit code 2, and is found before any input is
  // read.
  if (!DataFileTexts::IsDataFileName(o.out)) {
    CliError(DataFileTexts::UnsupportedText(o.out));
    return 2;
  }
  std::vector<DataFileMerge::Input> inputs;
  QString error;
  bool askedUnsigned = false;
  // readInputs asks this about a file without a valid signature; the flag records that it asked,
  // so a refusal can be followed by a hint naming the option.
  const auto accept = [&o, &askedUnsigned](const QString& name) {
    askedUnsigned = true;
    if (o.acceptUnsigned) CliError(QStringLiteral("предупреждение: %1 принят без электронной подписи").arg(name));
    return o.acceptUnsigned;
  };
  if (!DataFileMerge::readInputs(o.inputs, accept, inputs, error)) {
    if (askedUnsigned && !o.acceptUnsigned) error += QStringLiteral(" (--accept-unsigned принимает такие файлы)");
    CliError(error);
    return 1;
  }
  const DataFileMerge::Result result = DataFileMerge::merge(inputs);
  // Inputs that hold no measurements after merging produce no file.
  if (result.measurements == 0) {
    CliError(QStringLiteral("Нет данных для сохранения!"));
    return 1;
  }
  QString reason;
  if (!DataFileMerge::write(result, o.out, Clock::system().now(), &reason)) {
    CliError(DataFileMerge::writeFailedText(o.out, reason));
    return 1;
  }
  std::fputs(DataFileMerge::reportText(result, o.out).append(QLatin1Char('\n')).toUtf8().constData(), stdout);
  return 0;
}

const CliCommand& mergeCommand() {
  static const CliCommand command(
      "merge", "merge OUT.tmd IN.tmd... [--accept-unsigned]", {},
      [](const QStringList& args) {
        const CliParsed<MergeOptions> parsed = parseMergeArguments(args);
        return parsed.options ? runMerge(*parsed.options) : CliUsageError(parsed.problem, mergeCommand().help);
      },
      "объединить файлы данных одних логгеров в один подписанный файл: замеры по времени, без повторов");
  return command;
}
