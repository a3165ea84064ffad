#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

#include "usb/HidBackend.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbTimer.h"

class Clock;
class UsbViewInterface;

/// The HID transport of the USB loggers: the device list and the current device, one
/// command at a time written as output reports, input reports judged by the pending
/// command's completion class, and the two time-outs of the pending command.
///
/// Everything runs on the main thread. Completion and arrival are queued to the module's own
/// thread and emitted as usbCommandDone and usbDeviceArrived when the event loop delivers
/// them, so a receiver always runs after the handler that sent the command has returned, and
/// sees the device as it is by then.
///
/// Device lifetime: devices leave the list (and are destroyed) only in SearchDevices, and the
/// adopted image only in adoptImage or on the next adoption. Receivers keep no device
/// reference across a call that may run a nested event loop (a message box): they show
/// their boxes once they are done with the device.
class HidDataModule : public QObject {
  Q_OBJECT
 public:
  /// timer: the supervision timer of the pending command (a single-shot QTimer when none is given).
  HidDataModule(HidBackend& backend, Clock& clock, std::unique_ptr<UsbTimer> timer = nullptr,
                QObject* parent = nullptr);
  ~HidDataModule() override;

  /// Trace lines (radio and USB logs) and the status bar go here; may be null.
  void setView(UsbViewInterface* view) { view_ = view; }

  /// Rebuilds the device list: releases every old entry, opens every logger present, makes
  /// the first one current. False when none was found (no current device then).
  bool SearchDevices();
  const std::vector<std::unique_ptr<LoggerHidDevice>>& devices() const { return devices_; }

  /// The current device, or null. It may be a list entry or an adopted image.
  LoggerHidDevice* currentDevice() const { return current_; }
  /// Makes device current (null: none). Stops the supervision of a command still pending, so
  /// an abandoned command never times out on a later device.
  void setCurrentDevice(LoggerHidDevice* device);
  /// Takes an image read back from a data file (no HID device), keeps it until the next
  /// adoption and makes it current.
  LoggerHidDevice* adoptImage(std::unique_ptr<LoggerHidDevice> image);

  /// Writes one command to the current device; payload holds at least n bytes (for
  /// CMD_SET_GSM_CONFIG the 428-byte texts, which go out first as seven data reports).
  /// False, with nothing posted, when there is no current HID device, the code is unknown
  /// or a write failed.
  bool RunCommand(uint8_t code, int n, const uint8_t* payload);
  bool RunCommand(uint8_t code, const QByteArray& payload = QByteArray());

  /// The supervision timer of the pending command.
  UsbTimer& timerTimeout() { return *timer_; }

 signals:
  /// The pending command reached Done or Failed (queued: emitted from the event loop).
  void usbCommandDone();
  /// A logger arrived while there was no current device (queued).
  void usbDeviceArrived();
  /// The current device's HID device was pulled out: the controller executes Disconnect.
  void currentDeviceUnplugged();

 private:
  void onInputReport(const HidDeviceInfo& from, const QByteArray& report);
  void onDeviceArrived(const HidDeviceInfo& info);
  void onDeviceUnplugged(const HidDeviceInfo& info);
  void onDeviceSetChanged();
  void onWriteFailed(const HidDeviceInfo& info);
  void commandTimedOut();
  void reportOpenFailure(const HidDeviceInfo& info);

  bool writeCommand(LoggerHidDevice& dev, uint8_t code, int n, const uint8_t* payload, int reportLength);
  void failWrite(LoggerHidDevice& dev);
  void postCommandDone();
  void finish();
  void restartWithTimeout2(LoggerHidDevice& dev);
  void radioLog(const QString& line);
  void usbLog(const QString& line);
  QString stampNow() const;

  HidBackend& backend_;
  Clock& clock_;
  std::unique_ptr<UsbTimer> timer_;
  UsbViewInterface* view_ = nullptr;
  std::vector<std::unique_ptr<LoggerHidDevice>> devices_;
  std::unique_ptr<LoggerHidDevice> adopted_;
  LoggerHidDevice* current_ = nullptr;
};

/// A hex dump: each byte as two upper-case hexadecimal digits and one blank.
QString UsbHexDump(const uint8_t* data, int count);
