#pragma once

#include <QString>

#include <optional>

enum class UsbSimKind;

/// The simulated USB logger a command asks for with "--simulate" (the fullest kind) or
/// "--simulate=gsm|rf|plain", instead of a logger on the USB bus.
class CliUsbSimulation {
 public:
  /// Whether arg is the simulate option in one of its forms, well-formed or not.
  static bool isOption(const QString& arg);
  /// The kind arg names; nothing for an option that is none or a kind there is not.
  static std::optional<UsbSimKind> kindOf(const QString& arg);
  /// The kind a bare name names ("" for the fullest); nothing for one there is not.
  static std::optional<UsbSimKind> kindNamed(const QString& name);
};
