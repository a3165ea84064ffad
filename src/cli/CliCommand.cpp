#include "cli/CliCommand.h"

namespace {
std::map<std::string, const CliCommand*>& registry() {
  static std::map<std::string, const CliCommand*> commands;
  return commands;
}
}  // namespace

CliCommand::CliCommand(std::string n, std::string u, Runner r, std::string d, Application a)
    : name(std::move(n)), usage(std::move(u)), run(std::move(r)), description(std::move(d)), application(a) {
  registry()[name] = this;
}

const std::map<std::string, const CliCommand*>& CliCommand::all() { return registry(); }

const CliCommand* CliCommand::find(const std::string& name) {
  const auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}
