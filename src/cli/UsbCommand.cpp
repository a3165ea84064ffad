#include "cli/UsbCommand.h"

#include <functional>
#include <string>

#include "cli/CliCommand.h"
#include "cli/UsbDownloadCommand.h"
#include "cli/UsbInfoCommand.h"
#include "cli/UsbSettingsCommand.h"

namespace {

template <typename Options>
int runParsed(const CliParsed<Options>& parsed, int (*run)(const Options&), const char* usage) {
  return parsed.options ? run(*parsed.options) : CliUsageError(parsed.problem, usage);
}

struct Subcommand {
  const char* name;
  const char* usage;
  std::function<int(const QStringList&)> run;
};

const Subcommand kSubcommands[] = {
    {"info", kUsbInfoUsage,
     [](const QStringList& a) { return runParsed(parseUsbInfoArguments(a), runUsbInfo, kUsbInfoUsage); }},
    {"settings", kUsbSettingsUsage,
     [](const QStringList& a) { return runParsed(parseUsbSettingsArguments(a), runUsbSettings, kUsbSettingsUsage); }},
    {"configure", kUsbConfigureUsage,
     [](const QStringList& a) {
       return runParsed(parseUsbConfigureArguments(a), runUsbConfigure, kUsbConfigureUsage);
     }},
    {"reset-settings", kUsbResetUsage,
     [](const QStringList& a) { return runParsed(parseUsbResetArguments(a), runUsbReset, kUsbResetUsage); }},
    {"download", kUsbDownloadUsage,
     [](const QStringList& a) { return runParsed(parseUsbDownloadArguments(a), runUsbDownload, kUsbDownloadUsage); }},
};

/// Every subcommand's usage, "Использование:" said once.
std::string usbUsage() {
  std::string all;
  for (const Subcommand& s : kSubcommands) {
    std::string usage = s.usage;
    if (!all.empty()) usage.replace(0, usage.find("tundrabase-cli"), "       ");
    all += usage;
  }
  return all;
}

std::vector<CliCommand::Subcommand> subcommandHelp() {
  std::vector<CliCommand::Subcommand> out;
  for (const Subcommand& s : kSubcommands) out.push_back({s.name, s.usage});
  return out;
}

int runUsb(const QStringList& args) {
  if (args.isEmpty()) return CliUsageError(QStringLiteral("не задана команда usb"), usbCommand().help);
  for (const Subcommand& s : kSubcommands)
    if (args.first() == QLatin1String(s.name)) return s.run(args.mid(1));
  return CliUsageError(QStringLiteral("неизвестная команда usb: ") + args.first(), usbCommand().help);
}

}  // namespace

const CliCommand& usbCommand() {
  static const CliCommand command(
      "usb",
      "usb info [--simulate]\n"
      "  usb settings [--simulate[=gsm|rf|plain]] [--json]\n"
      "  usb settings [--simulate[=gsm|rf|plain]] --save FILE.opt\n"
      "  usb configure [--simulate[=gsm|rf|plain]] FILE.opt\n"
      "  usb reset-settings [--simulate[=gsm|rf|plain]]\n"
      "  usb download [--simulate[=gsm|rf|plain]] (--all | --from DATE --to DATE) --out FILE.tmd\n"
      "      [--archive [URL]]",
      usbUsage(), runUsb,
      "USB-логгер: сведения о логгере, его настройки, запись и сброс настроек, приём замеров\n"
      "      (--simulate - с имитатором вместо логгера)",
      CliCommand::Application::Core, subcommandHelp());
  return command;
}
