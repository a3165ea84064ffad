#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "cli/CliParsed.h"

enum class UsbSimKind;

/// tundrabase-cli usb settings|configure|reset-settings: the logger settings page without a
/// window. Each takes the arguments after its name.
struct UsbSettingsOptions {
  std::optional<UsbSimKind> simulate;
  bool json = false;
  QString saveTo;  ///< an .opt file to save the settings to instead of printing them
};
struct UsbConfigureOptions {
  std::optional<UsbSimKind> simulate;
  QString fileName;  ///< the .opt file written to the logger
};
struct UsbResetOptions {
  std::optional<UsbSimKind> simulate;
};

CliParsed<UsbSettingsOptions> parseUsbSettingsArguments(const QStringList& args);
CliParsed<UsbConfigureOptions> parseUsbConfigureArguments(const QStringList& args);
CliParsed<UsbResetOptions> parseUsbResetArguments(const QStringList& args);
int runUsbSettings(const UsbSettingsOptions& options);
int runUsbConfigure(const UsbConfigureOptions& options);
int runUsbReset(const UsbResetOptions& options);

extern const char* const kUsbSettingsUsage;
extern const char* const kUsbConfigureUsage;
extern const char* const kUsbResetUsage;
