#pragma once

#include <QStringList>

#include <optional>

#include "commands/DataFileHost.h"

/// The main window as the data-file commands see it: state flags, the data, and a log of
/// the calls.
class RecordingDataFileHost : public DataFileHost {
 public:
  bool radioRunning = false;
  RfLoggerArray loggers;
  MeasurementSet radio, usb;
  bool hasImage = false;
  /// The answer to the unsaved-data question; it is asked only when this is set.
  std::optional<bool> keepUnsaved;
  UsbFileHeader image;
  QStringList calls;

  bool confirmDataLoss(bool radioPage, bool usbPage) override {
    if (!keepUnsaved) return true;
    calls << QStringLiteral("confirmDataLoss(%1,%2)").arg(radioPage).arg(usbPage);
    return !*keepUnsaved;
  }
  bool radioCommandRunning() const override { return radioRunning; }
  void takeRadioFile(RfLoggerArray fileLoggers, MeasurementSet set) override {
    calls << QStringLiteral("takeRadioFile(%1)").arg(fileLoggers.size());
    loggers = std::move(fileLoggers);
    radio = std::move(set);
  }
  void takeUsbFile(MeasurementSet set, const UsbFileHeader& header) override {
    calls << "takeUsbFile";
    usb = std::move(set);
    image = header;
    hasImage = true;
  }
  void dropFileRecords(bool usbFile) override {
    calls << QStringLiteral("dropFileRecords(%1)").arg(usbFile);
    if (usbFile) {
      usb.clear();
      hasImage = false;
    } else {
      radio.clear();
    }
  }
  void ShowRadioData() override { calls << "showRadioData"; }
  void showRadioPage() override { calls << "radioPage"; }
  void showUsbPage() override { calls << "usbPage"; }
  void UpdateControls() override { calls << "updateControls"; }
  void setBusyCursor(bool busy) override { calls << (busy ? "busy" : "idle"); }
};
