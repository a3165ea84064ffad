/*
 * Builds a command's texts and picks the usage text for a command line. A usage error prints the
 * problem and that text to stderr and exits with 2.
 */
#include "cli/CliCommand.h"

#include <cstdio>

#include "cli/CliDataFile.h"

// An empty help becomes the Russian usage line built from usage. This works because members are
// initialized in declaration order and usage is declared before help.
CliCommand::CliCommand(std::string n, std::string u, std::string h, Runner r, std::string d, Application a,
                       std::vector<Subcommand> s)
    : name(std::move(n)),
      usage(std::move(u)),
      help(h.empty() ? "Использование: tundrabase-cli " + usage + "\n" : std::move(h)),
      run(std::move(r)),
      description(std::move(d)),
      application(a),
      subcommands(std::move(s)) {}

const std::string& CliCommand::helpFor(const QStringList& args) const {
  // Only the first argument is compared, exactly, with subcommand names: "info --help" with a
  // subcommand "info" gives that subcommand's help, while other or empty args give the command's
  // own.
  if (!args.isEmpty())
    for (const Subcommand& s : subcommands)
      if (args.first() == QString::fromStdString(s.name)) return s.help;
  return help;
}

int CliUsageError(const QString& problem, const std::string& usage) {
  if (!problem.isEmpty()) CliError(problem);
  std::fputs(usage.c_str(), stderr);
  return 2;
}
