/*
 * Joins the subcommands' usages into one text, gives each subcommand its own help, and dispatches
 * on the first argument; the shared notes follow every usage text.
 */
#include "cli/CliSubcommandTable.h"

#include <utility>

CliSubcommandTable::CliSubcommandTable(std::vector<Entry> entries, std::string notes)
    : entries_(std::move(entries)), notes_(std::move(notes)) {}

std::string CliSubcommandTable::usage() const {
  std::string all;
  for (const Entry& e : entries_) {
    std::string usage = e.usage;
    // For every entry after the first, whatever precedes "tundrabase-cli" is replaced by seven
    // spaces, so only the first usage keeps its leading words.
    if (!all.empty()) usage.replace(0, usage.find("tundrabase-cli"), "       ");
    all += usage;
  }
  return all + notes_;
}

std::vector<CliCommand::Subcommand> CliSubcommandTable::help() const {
  std::vector<CliCommand::Subcommand> out;
  for (const Entry& e : entries_) out.push_back({e.name, e.usage + notes_});
  return out;
}

int CliSubcommandTable::run(const QStringList& args, const QString& command, const std::string& commandHelp) const {
  if (args.isEmpty()) return CliUsageError(QStringLiteral("не задана команда ") + command, commandHelp);
  for (const Entry& e : entries_)
    if (args.first() == QLatin1String(e.name)) return e.run(args.mid(1));
  return CliUsageError(QStringLiteral("неизвестная команда %1: %2").arg(command, args.first()), commandHelp);
}
