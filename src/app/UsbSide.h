#pragma once

#include <QString>

#include <memory>

class Clock;
class FileChooser;
class GraphLines;
class HidBackend;
class HidDataModule;
class LoggerSettingsPage;
class MainActions;
class MeasurementBook;
class QLabel;
class QMainWindow;
class QTabWidget;
class RadioPage;
class UsbConnectionController;
class UsbDownload;
class UsbLoggerTasks;
struct UsbFileHeader;
class UsbHost;
class UsbLoggerSimulator;
class UsbLoggerSummaryGrids;
class UsbPage;
class UsbSettingsController;
class UsbViewGui;
class UserPrompt;

/// The USB side of the main window: the HID backend (hidraw, or the simulated logger), the
/// transport, the page view, the connection and settings controllers, the download and the
/// settings page's summary grids, and the commands that drive them.
class UsbSide {
 public:
  /// The pages and the window the USB side shows itself in.
  struct Pages {
    QMainWindow* window = nullptr;
    QTabWidget* tabs = nullptr;
    RadioPage* radio = nullptr;
    UsbPage* usb = nullptr;
    LoggerSettingsPage* settings = nullptr;
    QLabel* statusLabel = nullptr;  ///< the status bar's USB panel
  };

  /// simulateKind: the simulated logger's kind ("gsm", "rf", "plain"); empty without
  /// simulation, which opens real loggers.
  UsbSide(const Pages& pages, MainActions& actions, UsbHost& host, UserPrompt& prompt, Clock& clock,
          MeasurementBook& book, bool simulate, const QString& simulateKind);
  ~UsbSide();

  /// Binds the USB page's and the settings page's commands; deviceListDir is read when a
  /// settings file command runs.
  void bindCommands(FileChooser& files, const QString& deviceListDir);
  /// Connect as at start-up: no box when no logger is plugged in.
  void connectAtStartup();
  /// Makes a logger image without a HID device current, with a data file's values.
  void showFileImage(const UsbFileHeader& header);

  /// The USB page, the settings page, the summary grids and the USB graph lines as the state
  /// and the logger image say.
  void refreshPages(GraphLines& lines);
  /// Status bar panel 0's text on the USB and settings pages.
  QString linkText() const;
  int state() const;
  bool settingsPageAvailable() const;

  HidDataModule& module() { return *module_; }
  UsbViewGui& view() { return *view_; }
  UsbConnectionController& controller() { return *controller_; }
  UsbDownload& download() { return *download_; }
  UsbLoggerSimulator* simulator() const { return simulator_; }

 private:
  Pages pages_;
  MainActions& actions_;
  MeasurementBook& book_;
  bool startupConnect_ = false;
  std::unique_ptr<HidBackend> backend_;
  UsbLoggerSimulator* simulator_ = nullptr;  ///< owned by the simulated backend
  std::unique_ptr<HidDataModule> module_;
  std::unique_ptr<UsbViewGui> view_;
  std::unique_ptr<UsbConnectionController> controller_;
  std::unique_ptr<UsbSettingsController> settingsController_;
  std::unique_ptr<UsbDownload> download_;
  std::unique_ptr<UsbLoggerTasks> tasks_;
  std::unique_ptr<UsbLoggerSummaryGrids> summary_;
};
