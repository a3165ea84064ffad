/*
 * Test double for DataFileHost that answers the state queries from public flags, hands out its own
 * logger array and two measurement sets, and appends a name to calls for each action, so a test
 * can check which host steps ran and in what order. ShowLoggerList and clearUsbDataAll also resize
 * or clear the matching set, and setUsbFileImage keeps the header it is given. confirmDataLoss
 * asks, and logs, only when keepUnsaved holds an answer.
 */
#pragma once

#include <QStringList>

#include <optional>

#include "data/DataFileHost.h"

/// The main window as the data-file commands see it: state flags, the data, and a log of
/// the calls.
class RecordingDataFileHost : public DataFileHost {
 public:
  bool radioIdle = false;
  bool radioRunning = false;
  bool usbIsReady = false;
  RfLoggerArray loggers;
  MeasurementSet radio, usb;
  bool hasImage = false;
  /// The answer to the unsaved-data question; it is asked only when this is set.
  std::optional<bool> keepUnsaved;
  UsbFileHeader image;
  // Names of the actions called, in call order; the state queries and set accessors add nothing
  // here.
  QStringList calls;

  bool radioConnectedIdle() const override { return radioIdle; }
  bool radioCommandRunning() const override { return radioRunning; }
  void disconnectComPort() override { calls << "disconnectComPort"; }
  void setRadioStateFileData() override { calls << "radioState8"; }
  RfLoggerArray& rfLoggers() override { return loggers; }
  MeasurementSet& RadioSet() override { return radio; }
  void ShowLoggerList(bool warnIfEmpty) override {
    calls << QStringLiteral("ShowLoggerList(%1,%2)").arg(warnIfEmpty).arg(loggers.size());
    // Resizes the radio set to one slot per listed logger.
    radio.reset(static_cast<int>(loggers.size()));
  }
  void ShowRadioData() override { calls << "showRadioData"; }
  void showRadioPage() override { calls << "radioPage"; }
  bool usbReady() const override { return usbIsReady; }
  void disconnectUsb() override { calls << "disconnectUsb"; }
  void setUsbStateFileData() override { calls << "usbFileData"; }
  void clearUsbDataAll() override {
    calls << "clearUsbData";
    usb.clear();
  }
  MeasurementSet& UsbSet() override { return usb; }
  void setUsbFileImage(const UsbFileHeader& header) override {
    calls << "usbImage";
    hasImage = true;
    image = header;
  }
  void dropUsbImage() override {
    calls << "dropUsbImage";
    hasImage = false;
  }
  void showUsbPage() override { calls << "usbPage"; }
  bool confirmDataLoss(bool radioPage, bool usbPage) override {
    // With no answer set there is no question: the loss is confirmed and nothing is logged.
    if (!keepUnsaved) return true;
    calls << QStringLiteral("confirmDataLoss(%1,%2)").arg(radioPage).arg(usbPage);
    // An answer of true, keep the data, returns false.
    return !*keepUnsaved;
  }
  void UpdateControls() override { calls << "updateControls"; }
  void setBusyCursor(bool busy) override { calls << (busy ? "busy" : "idle"); }
};
