/*
 * Maps a USB state and a main-window action to whether the action is enabled, as a pure switch on
 * the state with no stored data.
 */
#include "usb/UsbActionTable.h"

#include "usb/UsbState.h"

bool UsbActionEnabled(uint8_t usbState, UsbAction action, bool gsmModule) {
  using A = UsbAction;
  switch (usbState) {
    case PSUsbNotConnected:
    case PSUsbFileData:
      return action == A::Connect;
    case PSUsbInit:
      return action == A::Disconnect;
    case PSUsbReady:
      // In PSUsbReady the logger is connected and nothing is downloading, so those two actions are
      // off; every other action is on, and the two GSM ones only with the module.
      if (action == A::Connect || action == A::CancelDataLoading) return false;
      if (action == A::StartGsmSending || action == A::GsmTimeSync) return gsmModule;
      return true;
    case PSUsbDownloadData:
      return action == A::Disconnect || action == A::CancelDataLoading;
    default:  // busy states and PSUsbReadSettings
      return action == A::Disconnect;
  }
}
