#pragma once

#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

class CliCommand;

/// tundrabase-cli's commands and the choice among them by the first argument.
class CliDispatcher {
 public:
  /// Every command, by name.
  static const std::vector<const CliCommand*>& commands();
  /// The command of that name; null when there is none.
  static const CliCommand* find(const QString& name);

  /// Runs the command line args (the program's name left out): the command list for none or
  /// for help, a command's usage on stdout when an argument asks for help ("--help", "-h"),
  /// or the command. Returns the exit code.
  static int run(const QStringList& args);

  /// The command list: each command's forms and what it does.
  static void printCommands(std::FILE* out);

  /// Whether an argument asks for the usage instead of running the command.
  static bool asksForHelp(const QStringList& args);
};
