/*
 * Holds the fixed list of commands and routes a command line by its first argument. No arguments
 * give the list on stderr with code 2, a help word gives the list on stdout with 0, and an unknown
 * name gives code 2. Otherwise "--help" or "-h" anywhere in the remaining arguments prints the
 * command's usage instead of running it.
 */
#include "cli/CliDispatcher.h"

#include <algorithm>

#include "cli/ArchiveCommand.h"
#include "cli/CliCommand.h"
#include "cli/ExportCsvCommand.h"
#include "cli/ExportXlsCommand.h"
#include "cli/ExportXlsxCommand.h"
#include "cli/InfoCommand.h"
#include "cli/MergeCommand.h"
#include "cli/PlotCommand.h"
#include "cli/RadioCommand.h"
#include "cli/SimulateRadioCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/UsbCommand.h"
#include "cli/VerifyCommand.h"
#include "cli/VersionCommand.h"

const std::vector<const CliCommand*>& CliDispatcher::commands() {
  // The list is built on the first call only and sorted by name, so printCommands shows commands
  // alphabetically; find scans this same list.
  static const std::vector<const CliCommand*> all = [] {
    std::vector<const CliCommand*> list = {
        &archiveCommand(), &exportCsvCommand(), &exportXlsCommand(), &exportXlsxCommand(),    &infoCommand(),
        &mergeCommand(),   &plotCommand(),      &radioCommand(),     &simulateRadioCommand(), &summaryCommand(),
        &usbCommand(),     &verifyCommand(),    &versionCommand()};
    std::sort(list.begin(), list.end(), [](const CliCommand* a, const CliCommand* b) { return a->name < b->name; });
    return list;
  }();
  return all;
}

const CliCommand* CliDispatcher::find(const QString& name) {
  // The name is compared as a UTF-8 std::string, byte for byte, so matching is case-sensitive.
  const std::string key = name.toStdString();
  for (const CliCommand* command : commands())
    if (command->name == key) return command;
  return nullptr;
}

void CliDispatcher::printCommands(std::FILE* out) {
  std::fprintf(out,
               "Использование: tundrabase-cli КОМАНДА [ПАРАМЕТРЫ]\n"
               "Обслуживание логгеров Tundrabase без окна программы.\n\n"
               "Команды:\n");
  for (const CliCommand* command : commands()) {
    std::fprintf(out, "  %s\n", command->usage.c_str());
    // A command without a description gets only its usage line.
    if (!command->description.empty()) std::fprintf(out, "      %s\n", command->description.c_str());
  }
  std::fprintf(out,
               "  help, --help, -h\n"
               "      этот список команд\n\n"
               "Код завершения: 0 - успех, 1 - операция не удалась (сообщение в потоке ошибок),\n"
               "2 - ошибка в командной строке.\n");
}

bool CliDispatcher::asksForHelp(const QStringList& args) {
  // An argument at any position counts, so "-h" given where an option's value would go still asks
  // for help.
  return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

int CliDispatcher::run(const QStringList& args) {
  if (args.isEmpty()) {
    printCommands(stderr);
    return 2;
  }
  const QString& first = args.first();
  // The bare word "help" asks for the list only as the first argument; after a command name only
  // "--help" and "-h" do.
  if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
    printCommands(stdout);
    return 0;
  }
  const CliCommand* command = find(first);
  if (!command) {
    std::fprintf(stderr, "tundrabase-cli: неизвестная команда \"%s\"\nСписок команд: tundrabase-cli --help\n",
                 first.toUtf8().constData());
    return 2;
  }
  const QStringList rest = args.mid(1);
  // helpFor gets the remaining arguments, so "usb info --help" shows that subcommand's own text.
  if (asksForHelp(rest)) {
    std::fputs(command->helpFor(rest).c_str(), stdout);
    return 0;
  }
  return command->run(rest);
}
