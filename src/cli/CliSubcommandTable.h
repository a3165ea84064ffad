#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliParsed.h"

/// The second words of a command (`usb info`, `archive import`): each subcommand's name,
/// usage text and runner, and what the command makes of them: its usage with
/// "Использование:" said once, each subcommand's help, and the choice by the first argument.
/// notes follow every usage text (the forms of values the subcommands share).
class CliSubcommandTable {
 public:
  using Runner = std::function<int(const QStringList& args)>;
  struct Entry {
    const char* name;
    const char* usage;
    Runner run;
  };

  CliSubcommandTable(std::vector<Entry> entries, std::string notes = {});

  /// A runner that parses the arguments and runs the options, or reports the parser's
  /// problem above usage and notes (exit code 2).
  template <typename Options>
  static Runner runner(CliParsed<Options> (*parse)(const QStringList&), int (*run)(const Options&), const char* usage,
                       const char* notes = "") {
    return [parse, run, usage, notes](const QStringList& args) {
      const CliParsed<Options> parsed = parse(args);
      return parsed.options ? run(*parsed.options) : CliUsageError(parsed.problem, std::string(usage) + notes);
    };
  }

  /// Every subcommand's usage, "Использование:" said once, then the notes.
  std::string usage() const;
  /// Each subcommand's own help: its usage and the notes.
  std::vector<CliCommand::Subcommand> help() const;
  /// Runs the subcommand args start with; a usage error (with commandHelp) for none or an
  /// unknown one. command: the command's name, for those messages.
  int run(const QStringList& args, const QString& command, const std::string& commandHelp) const;

 private:
  std::vector<Entry> entries_;
  std::string notes_;
};
