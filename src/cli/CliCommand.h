#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

/// A subcommand of tundrabase-cli: its names and texts and how it runs. The dispatcher
/// (CliDispatcher) lists every command; each command's file makes its own.
/// run() gets the arguments after the command name and returns the exit code: 0 success,
/// 1 failed operation (message on stderr), 2 usage error.
class CliCommand {
 public:
  using Runner = std::function<int(const QStringList& args)>;
  /// What the command runs under: a core application, or a widget application on the
  /// offscreen platform that a command which draws makes itself (it never opens a window).
  enum class Application { Core, Offscreen };
  /// A second word of the command ("usb info") with its own usage text.
  struct Subcommand {
    std::string name;
    std::string help;
  };

  /// usage: the command's forms on one line, for the command list. help: the usage text
  /// that --help prints and a usage error follows with; empty for "Использование:
  /// tundrabase-cli " and usage. description: what the command does, one line in Russian.
  CliCommand(std::string name, std::string usage, std::string help, Runner run, std::string description = {},
             Application application = Application::Core, std::vector<Subcommand> subcommands = {});

  /// The usage text for a command line whose arguments after the command name are args: a
  /// subcommand's own when args start with its name.
  const std::string& helpFor(const QStringList& args) const;

  const std::string name;
  const std::string usage;
  const std::string help;
  const Runner run;
  const std::string description;
  const Application application;
  const std::vector<Subcommand> subcommands;
};

/// Prints problem (when there is one) and then usage to stderr; returns the usage error's
/// exit code, 2.
int CliUsageError(const QString& problem, const std::string& usage);
