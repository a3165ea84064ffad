/*
 * Splits an export command's arguments into --logger, the command's allowed switches and exactly
 * two file names, returning a problem text for anything else.
 */
#include "cli/CliExportArguments.h"

#include "cli/CliNumber.h"

CliParsed<CliExportArguments> CliExportArguments::parse(const QStringList& args, const QString& outputKind,
                                                        const QStringList& allowed) {
  CliExportArguments a;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    // The word after --logger is always taken as its value: "--logger 2" gives 2, and "--logger x"
    // is reported under "--logger" through args[i - 1].
    if (args[i] == QStringLiteral("--logger")) {
      if (i + 1 >= args.size()) return CliProblem{QStringLiteral("нет значения у параметра --logger")};
      a.logger = CliNumber::parseLogger(args[++i]);
      if (!a.logger) return CliProblem{CliNumber::badLoggerText(args[i - 1])};
    } else if (allowed.contains(args[i])) {
      a.switches << args[i];
    } else if (args[i].startsWith(QStringLiteral("--"))) {
      return CliProblem{QStringLiteral("неизвестный параметр ") + args[i]};
    } else {
      files << args[i];
    }
  }
  // Order fixes the roles: the first word that is no option is the input, the second the output.
  if (files.size() != 2) return CliProblem{QStringLiteral("нужны два файла: файл данных и ") + outputKind};
  a.input = files[0];
  a.output = files[1];
  return a;
}
