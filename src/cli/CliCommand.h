#pragma once

#include <QStringList>

#include <functional>
#include <map>
#include <string>

/// A subcommand of tundrabase-cli. Each command lives in its own file and registers itself
/// with a static CliCommand object, so adding one touches no other file.
/// run() gets the arguments after the command name and returns the exit code: 0 success,
/// 1 failed operation (message on stderr), 2 usage error.
class CliCommand {
 public:
  using Runner = std::function<int(const QStringList& args)>;
  /// What the command runs under: a core application, or a widget application on the
  /// offscreen platform that a command which draws makes itself (it never opens a window).
  enum class Application { Core, Offscreen };

  /// description: what the command does, one line in Russian, for the command list.
  CliCommand(std::string name, std::string usage, Runner run, std::string description = {},
             Application application = Application::Core);

  static const std::map<std::string, const CliCommand*>& all();
  /// The command of that name; null when there is none.
  static const CliCommand* find(const std::string& name);

  const std::string name;
  const std::string usage;
  const Runner run;
  const std::string description;
  const Application application;
};
