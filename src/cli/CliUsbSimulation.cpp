/*
 * Recognises the --simulate option and turns its value into a simulated logger kind, using the
 * simulator's names.
 */
#include "cli/CliUsbSimulation.h"

#include "sim/UsbLoggerSimulator.h"

namespace {
const QString kOption = QStringLiteral("--simulate");
}  // namespace

bool CliUsbSimulation::isOption(const QString& arg) {
  return arg == kOption || arg.startsWith(kOption + QLatin1Char('='));
}

std::optional<UsbSimKind> CliUsbSimulation::kindOf(const QString& arg) {
  // The bare option picks GsmRf without looking up a name.
  if (arg == kOption) return UsbSimKind::GsmRf;
  if (!isOption(arg)) return std::nullopt;
  // Skips the option and its "=", so "--simulate=rf" looks up "rf".
  return kindNamed(arg.mid(kOption.size() + 1));
}

std::optional<UsbSimKind> CliUsbSimulation::kindNamed(const QString& name) {
  return UsbLoggerSimulator::kindFromName(name);
}
