/*
 * Names the USB link's states for logs, and tells which of them mark a command the logger is still
 * carrying out.
 */
#include "usb/UsbState.h"

#include <array>

QString UsbStateName(uint8_t state) {
  static const std::array<const char*, 13> kNames{
      "PSUsbNotConnected", "PSUsbInit",          "PSUsbReady",        "PSUsbResetToDefaults", "PSUsbClearMem",
      "PSUsbReadSettings", "PSUsbWriteSettings", "PSUsbDownloadData", "PSUsbPcTimeSync",      "PSUsbGsmTimeSync",
      "PSUsbGsmSend",      "PSUsbStartMeas",     "PSUsbFileData"};
  // Names are looked up by position in the table, so a value past its end, such as 20, shows as
  // the number "20".
  if (state < kNames.size()) return QString::fromLatin1(kNames[state]);
  return QString::number(state);
}

bool UsbStateBusy(uint8_t state) {
  switch (state) {
    case PSUsbResetToDefaults:
    case PSUsbClearMem:
    case PSUsbWriteSettings:
    case PSUsbPcTimeSync:
    case PSUsbGsmTimeSync:
    case PSUsbGsmSend:
    case PSUsbStartMeas:
      return true;
    default:
      return false;
  }
}
