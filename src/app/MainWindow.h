#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/MainActions.h"
#include "app/ProgramPaths.h"
#include "data/DataFileHost.h"
#include "data/DataFileSaveCommands.h"
#include "data/MeasurementBook.h"
#include "data/RfLogger.h"
#include "graph/ExcelExport.h"
#include "radio/RadioState.h"
#include "radio/RfLoggerListHost.h"
#include "radio/RfLoggerRows.h"
#include "sim/RadioModemEngine.h"
#include "usb/UsbHost.h"

class QLabel;
class QTabWidget;
class FileChooser;
class UserPrompt;
class AboutDialog;
class HelpWindow;
class PrgSettingsDialog;
class DataFileLoader;
class RfLoggerListCommands;
class AddRfLoggerDialog;
class ChangeRfLoggerListDialog;
class GraphLines;
class HidBackend;
class RadioSimulator;
class UsbLoggerSimulator;
class CsvExport;
class GraphWindow;
class PrintDialog;
class HidDataModule;
class UsbConnectionController;
class UsbSettingsController;
class UsbDownload;
class UsbLoggerSimulator;
class UsbLoggerSummaryGrids;
class UsbViewGui;
class UsbViewInterface;
class RadioPage;
class UsbPage;
class LoggerSettingsPage;
class ProgramSettingsBinding;
class RadioLink;
class RadioOperations;
class RadioPageView;

/// How the program was started.
struct StartupOptions {
  QStringList arguments;  ///< command-line arguments after the program name, options removed
  bool simulate = false;
  /// Kind of simulated USB logger: "gsm", "rf", "plain"; empty for GSM and radio.
  QString simulateKind;
  /// What the simulated modem serves with simulate; the demo loggers when empty.
  std::optional<RadioSimConfig> radioSimConfig;
  /// Makes the radio link; the real one over the serial port when empty.
  std::function<std::unique_ptr<RadioLink>()> radioLink;
};

/// The main window: a shell around the three pages (radio, USB, logger settings), the
/// commands with their menus and tool bar, and the status bar. It owns what lives for the
/// whole run: the measurement sets, the radio logger list, the radio state, the links and
/// the graph window, and it is the host each subsystem reports back to.
class MainWindow : public QMainWindow,
                   private MeasurementBookView,
                   private RfLoggerListHost,
                   private UsbHost,
                   private DataFileHost,
                   private XlsExportView {
  Q_OBJECT

 public:
  /// The pages in tab order.
  enum Tab { RadioTab = 0, UsbTab = 1, ConfigTab = 2 };

  explicit MainWindow(StartupOptions options, UserPrompt* prompt = nullptr, FileChooser* files = nullptr,
                      const SystemFolders& folders = SystemFolders::standard(), QWidget* parent = nullptr);
  ~MainWindow() override;

  MainActions& actions() { return *actions_; }
  QAction* action(Command command) const { return actions_->action(command); }
  MeasurementBook& book() { return book_; }
  /// The radio state as its owner, the radio operations, holds it.
  RadioStateValue radioState() const;
  int usbState() const;
  bool usbAutoConnectDone() const { return usbAutoConnectDone_; }
  RadioPage& radioPage() const { return *radioPage_; }
  UsbPage& usbPage() const { return *usbPage_; }
  LoggerSettingsPage& settingsPage() const { return *settingsPage_; }
  QTabWidget& tabs() const { return *tabs_; }
  UsbViewInterface& usbView();
  UsbDownload& usbDownload() { return *usbDownload_; }
  GraphWindow* graphWindow() const { return graphic_; }
  const RfLoggerArray& loggerList() const { return loggers_; }
  /// The simulated devices of --simulate; null without it (or when the modem's failed).
  RadioSimulator* radioSimulator() const { return radioSim_.get(); }
  UsbLoggerSimulator* usbSimulator() const { return usbSim_; }

  /// Enables the commands by page and state, then runs the page's refresh and FormResize.
  void UpdateControls() override;

 signals:
  /// The first showing decided to open a data file (the opening itself is the reader's).
  void dataFileRequested(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void FormResize();
  void PageControl1Change();
  void ActionShowGraphicExecute();
  void ActionExportToExcelExecute();
  void ActionExportToCsvExecute();
  void RefreshUsbPage();
  /// Status panel 0 tells the connection of the page shown: the radio side's text on the
  /// radio page, the USB logger's connection on the USB and settings pages.
  void showLinkStatus();
  QString usbLinkText() const;
  void ShowRadioData() override;
  void selectRfLogger(int logger);

  void createPages();
  void createDevices();
  void createSecondaryWindows();
  void bindCommands();
  void createRadioOperations();
  void bindRadioCommands();
  Tab currentTab() const;

  // MeasurementBookView
  void addRadioLogLine(const QString& line) override;
  void freeDevList() override;
  void clearRfLoggerIndicators() override;
  void clearUsbLoggerIndicators() override;
  // RfLoggerListHost
  bool FreeAllDynamicVariable(bool askUser, bool destroy) override;
  int RadioState() const override { return radioState(); }
  MeasurementSet& RadioSet() override { return book_.RadioSet; }
  void showRadioPage() override;
  void FillRfDataGrid(int loggerIndex) override;
  QString DeviceListDir() const override { return paths_.deviceListDir; }
  void ShowListEditor() override;
  // UsbHost
  bool ClearUsbData(bool askUser, bool all) override;
  bool confirmUsbDataLoss() override;
  bool confirmDataLoss(bool radio, bool usb) override;
  // DataFileHost, XlsExportView
  bool radioConnectedIdle() const override { return radioState() == RadioIdle; }
  void disconnectComPort() override;
  void setRadioStateFileData() override;
  RfLoggerArray& rfLoggers() override { return loggers_; }
  void ShowLoggerList(bool warnIfEmpty) override;
  bool usbReady() const override;
  void disconnectUsb() override;
  void setUsbStateFileData() override;
  void clearUsbDataAll() override { ClearUsbData(false, true); }
  MeasurementSet& UsbSet() override { return book_.UsbSet; }
  void setUsbFileImage(const UsbFileHeader& header) override;
  void dropUsbImage() override;
  void showUsbPage() override;
  void setBusyCursor(bool busy) override;
  bool radioCommandRunning() const override { return RadioStateBusy(radioState()); }

  StartupOptions options_;
  std::unique_ptr<UserPrompt> ownPrompt_;
  UserPrompt* prompt_;
  std::unique_ptr<FileChooser> ownFiles_;
  FileChooser* files_;
  const SystemFolders& folders_;
  ProgramPaths paths_;
  bool usbAutoConnectDone_ = false;
  bool startupConnect_ = false;  ///< the first showing's Connect runs

  MeasurementBook book_;
  RfLoggerArray loggers_;
  RfLoggerRows loggerRows_{loggers_};
  std::unique_ptr<RfLoggerListCommands> listCommands_;

  MainActions* actions_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  RadioPage* radioPage_ = nullptr;
  UsbPage* usbPage_ = nullptr;
  LoggerSettingsPage* settingsPage_ = nullptr;
  QLabel* statusPanels_[2] = {};
  /// The radio side's text of panel 0, shown on the radio page; the other pages show the
  /// USB link's.
  QString radioPanelText_;
  std::unique_ptr<ProgramSettingsBinding> settings_;

  AboutDialog* about_ = nullptr;
  HelpWindow* help_ = nullptr;
  PrgSettingsDialog* prgSettings_ = nullptr;
  AddRfLoggerDialog* addRfLogger_ = nullptr;
  ChangeRfLoggerListDialog* changeRfLoggerList_ = nullptr;
  GraphWindow* graphic_ = nullptr;
  PrintDialog* printDialog_ = nullptr;  ///< a child of the graph window
  std::unique_ptr<GraphLines> graphLines_;

  // Links: the simulated devices with --simulate; the USB backend (hidraw, or simulated),
  // transport, page view and controller.
  std::unique_ptr<RadioSimulator> radioSim_;
  std::unique_ptr<HidBackend> hidBackend_;
  UsbLoggerSimulator* usbSim_ = nullptr;  ///< owned by the simulated backend
  std::unique_ptr<HidDataModule> hidModule_;
  std::unique_ptr<UsbViewGui> usbView_;
  std::unique_ptr<UsbConnectionController> usbController_;
  std::unique_ptr<UsbSettingsController> settingsController_;
  std::unique_ptr<UsbDownload> usbDownload_;
  std::unique_ptr<UsbLoggerSummaryGrids> usbSummary_;

  // The radio link and the radio operations driving it through the radio page.
  std::unique_ptr<RadioLink> radioLink_;
  std::unique_ptr<RadioPageView> radioView_;
  std::unique_ptr<RadioOperations> radioOps_;

  // Data files and workbooks.
  std::unique_ptr<DataFileSaveCommands> saveCommands_;
  std::unique_ptr<DataFileLoader> loader_;
  std::unique_ptr<ExcelExport> excel_;
  std::unique_ptr<CsvExport> csv_;
};
