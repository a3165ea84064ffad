/*
 * Groups the USB logger's subcommands under one usb command. subcommands() builds a table once,
 * and each entry pairs a subcommand name and its usage text with a runner. That runner parses the
 * remaining arguments with the subcommand's parse function and passes the options to its run
 * function. usbCommand registers a single static CliCommand whose runner hands the arguments to
 * that table. The table also supplies the usage and help shown for usb.
 */
#include "cli/UsbCommand.h"

#include "cli/CliCommand.h"
#include "cli/CliSubcommandTable.h"
#include "cli/UsbDownloadCommand.h"
#include "cli/UsbInfoCommand.h"
#include "cli/UsbSettingsCommand.h"

namespace {

using Table = CliSubcommandTable;

const Table& subcommands() {
  // Each Table::runner gets the same usage text as its entry, so a parse error in one subcommand
  // shows that subcommand's own usage.
  static const Table table({
      {"info", kUsbInfoUsage, Table::runner(parseUsbInfoArguments, runUsbInfo, kUsbInfoUsage)},
      {"settings", kUsbSettingsUsage, Table::runner(parseUsbSettingsArguments, runUsbSettings, kUsbSettingsUsage)},
      {"configure", kUsbConfigureUsage, Table::runner(parseUsbConfigureArguments, runUsbConfigure, kUsbConfigureUsage)},
      {"reset-settings", kUsbResetUsage, Table::runner(parseUsbResetArguments, runUsbReset, kUsbResetUsage)},
      {"download", kUsbDownloadUsage, Table::runner(parseUsbDownloadArguments, runUsbDownload, kUsbDownloadUsage)},
  });
  return table;
}

}  // namespace

const CliCommand& usbCommand() {
  // Both statics are function-local. The table is therefore built on first use, before this
  // command needs its usage and help. The runner reaches usbCommand() only when it runs, after
  // construction has finished.
  static const CliCommand command(
      "usb",
      "usb info [--simulate]\n"
      "  usb settings [--simulate[=gsm|rf|plain]] [--json]\n"
      "  usb settings [--simulate[=gsm|rf|plain]] --save FILE.opt\n"
      "  usb configure [--simulate[=gsm|rf|plain]] FILE.opt\n"
      "  usb reset-settings [--simulate[=gsm|rf|plain]]\n"
      "  usb download [--simulate[=gsm|rf|plain]] (--all | --from DATE --to DATE) --out FILE.tmd\n"
      "      [--archive [URL]]",
      subcommands().usage(),
      [](const QStringList& args) { return subcommands().run(args, QStringLiteral("usb"), usbCommand().help); },
      "USB-логгер: сведения о логгере, его настройки, запись и сброс настроек, приём замеров\n"
      "      (--simulate - с имитатором вместо логгера)",
      CliCommand::Application::Core, subcommands().help());
  return command;
}
