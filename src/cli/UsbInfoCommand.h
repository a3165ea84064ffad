#pragma once

#include <QStringList>

#include "cli/CliParsed.h"

/// tundrabase-cli usb info [--simulate]: connects to the first USB logger, runs the read
/// chain and prints the logger image.
struct UsbInfoOptions {
  bool simulate = false;
};

CliParsed<UsbInfoOptions> parseUsbInfoArguments(const QStringList& args);
int runUsbInfo(const UsbInfoOptions& options);
extern const char* const kUsbInfoUsage;
