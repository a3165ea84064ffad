#pragma once

#include <QString>

#include <cstdint>

#include "usb/UsbSettings.h"
#include "usb/UsbSettingsView.h"

class FileChooser;
class HidDataModule;
class UsbConnectionController;
class UsbHost;
class UsbViewInterface;
class UserPrompt;
struct LoggerHidDevice;

/// The logger settings page's logic: filling it from the logger image, ValidateUsbSettings,
/// the chain that writes the settings to the logger (PSUsbWriteSettings), the reset to the
/// logger's defaults (PSUsbResetToDefaults), and the settings files.
///
/// The write chain sends what the logger's modules take: GSM texts, GSM upload period and
/// clock correction to a GSM logger, the radio channel to a logger with a radio module, the
/// sensor poll period to every logger; it ends with the read chain, so the page then shows
/// what the logger reports. The values written are those validated when the write started.
///
/// Main thread only; the chain's answers arrive through the connection controller's
/// completion handlers, which this class registers.
class UsbSettingsController {
 public:
  UsbSettingsController(HidDataModule& module, UsbConnectionController& usb, UsbViewInterface& view,
                        UsbSettingsView& page, UsbHost& host, UserPrompt& prompt);

  void ActionUsbWriteSettingsExecute();
  void ActionUsbResetToDefaultsExecute();
  /// folder: where the file dialog starts (DeviceListDir).
  void ActionConfigFileSaveAsExecute(FileChooser& files, const QString& folder);
  void ActionConfigFileOpenExecute(FileChooser& files, const QString& folder);

  /// Trims each text and cuts it to its width in the logger (the edits show the result),
  /// then checks the limits of the controls on offer. False after its box.
  bool ValidateUsbSettings();

  /// The page part of RefreshUsbPage: empties the page while no logger is connected and
  /// fills it from the logger image when a read has brought the logger to PSUsbReady.
  /// Controls keep what they were given (a file, the user) across later refreshes.
  void RefreshSettingsPage();
  /// Whether the settings tab is shown: once the page was filled from a connected logger.
  bool settingsPageAvailable() const;

  /// The masked clock field was left with this text.
  void loggerTimeEdited(const QString& text);

  const UsbSettingsView::Layout& layout() const { return layout_; }

 private:
  void fillFromImage(const LoggerHidDevice& device);
  void emptyPage();
  bool sendStep(uint8_t code, const QByteArray& payload, const QString& errorBox);
  bool writeStepDone(LoggerHidDevice& device);
  bool resetDone(LoggerHidDevice& device);
  void showSettingsPage();

  HidDataModule& module_;
  UsbConnectionController& usb_;
  UsbViewInterface& view_;
  UsbSettingsView& page_;
  UsbHost& host_;
  UserPrompt& prompt_;
  UsbSettingsView::Layout layout_;
  bool filled_ = false;
  uint8_t lastRefreshState_ = 0;
  /// The chain in progress: the validated values and whether the channel goes too.
  UsbSettings writing_;
  bool writeRfChannel_ = false;
};
