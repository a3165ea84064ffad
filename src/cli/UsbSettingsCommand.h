#pragma once

#include <QStringList>

/// tundrabase-cli usb settings|configure|reset-settings. args start with the subcommand
/// name. Returns the exit code; -1 when the first argument is none of these subcommands.
int RunUsbSettingsCommand(const QStringList& args);

/// The usage lines of these subcommands, one per line.
const char* UsbSettingsCommandUsage();
