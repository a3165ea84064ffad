#pragma once

#include <QString>

#include <array>

#include "usb/UsbPayloads.h"

struct LoggerHidDevice;

/// One set of USB logger settings as the settings page and the settings files hold them.
/// Integers are kept as given (a file may hold any number); the limits are checked only
/// when the settings are written or saved.
struct UsbSettings {
  int tkPollPeriod = 8;    ///< hours
  int clockAdjust = 0;     ///< ppm
  int rfChannel = 20;      ///< 16..23 when valid
  int gsmSendPeriod = 24;  ///< hours
  UsbGsmTexts texts;

  /// The settings a logger image holds.
  static UsbSettings fromImage(const LoggerHidDevice& device);

  /// The ten texts in payload order (APN, APN user, APN password, the seven MQTT texts).
  std::array<QString*, 10> textFields();
  std::array<const QString*, 10> textFields() const;
  /// The field width of text i in the logger, in characters.
  static int textWidth(int i);

  bool operator==(const UsbSettings& other) const;
};
