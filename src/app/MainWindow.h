#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/MainActions.h"
#include "app/ProgramPaths.h"
#include "commands/DataFileHost.h"
#include "commands/DataFileSaveCommands.h"
#include "commands/ExportView.h"
#include "commands/RfLoggerListHost.h"
#include "data/MeasurementBook.h"
#include "data/RfLogger.h"
#include "radio/RadioState.h"
#include "radio/RfLoggerRows.h"
#include "sim/RadioModemEngine.h"
#include "usb/UsbHost.h"

class ArchiveCommands;
class ArchiveWindow;
class QLabel;
class Clock;
class QTabWidget;
class FileChooser;
class UserPrompt;
class AboutDialog;
class HelpWindow;
class PrgSettingsDialog;
class DataFileOpenCommand;
class RfLoggerListCommands;
class AddRfLoggerDialog;
class ChangeRfLoggerListDialog;
class GraphLines;
class RadioSimulator;
class UsbLoggerSimulator;
class CsvExportCommand;
class ExcelExportCommand;
class GraphWindow;
class PrintDialog;
class UsbDownload;
class UsbSide;
class UsbViewInterface;
class RadioPage;
class UsbPage;
class LoggerSettingsPage;
class ProgramSettingsBinding;
class FolderMemory;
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
  /// The time the window and its links go by; the machine's clock when null.
  Clock* clock = nullptr;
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
                   private ExportView {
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
  const Clock& clock() const { return clock_; }
  /// The radio state as its owner, the radio operations, holds it.
  RadioStateValue radioState() const;
  int usbState() const;
  bool usbAutoConnectDone() const { return usbAutoConnectDone_; }
  RadioPage& radioPage() const { return *radioPage_; }
  UsbPage& usbPage() const { return *usbPage_; }
  LoggerSettingsPage& settingsPage() const { return *settingsPage_; }
  QTabWidget& tabs() const { return *tabs_; }
  UsbViewInterface& usbView();
  UsbDownload& usbDownload();
  GraphWindow* graphWindow() const { return graphic_; }
  ArchiveWindow* archiveWindow() const { return archiveWindow_; }
  ArchiveCommands& archiveCommands() const { return *archive_; }
  const RfLoggerArray& loggerList() const { return loggers_; }
  /// The simulated devices of --simulate; null without it (or when the modem's failed).
  RadioSimulator* radioSimulator() const { return radioSim_.get(); }
  UsbLoggerSimulator* usbSimulator() const;

  /// The size the window opens at, with no size of the user's stored, on a screen whose free
  /// area is available.
  QSize defaultSize(const QRect& available) const;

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
  void currentPageChanged();
  void ActionShowGraphicExecute();
  /// Status panel 0 tells the connection of the page shown: the radio side's text on the
  /// radio page, the USB logger's connection on the USB and settings pages.
  void showLinkStatus();
  void ShowRadioData() override;
  void ShowLoggerList(bool warnIfEmpty);
  void selectRfLogger(int logger);

  void createPages();
  void createDevices();
  void createSecondaryWindows();
  void bindCommands();
  void createRadioOperations();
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
  // DataFileHost, ExportView
  bool radioCommandRunning() const override { return RadioStateBusy(radioState()); }
  void takeRadioFile(RfLoggerArray loggers, MeasurementSet set) override;
  void takeUsbFile(MeasurementSet set, const UsbFileHeader& header) override;
  void dropFileRecords(bool usb) override;
  void showUsbPage() override;
  void setBusyCursor(bool busy) override;
  void dataFileNamed(bool usb, const QString& fileName) override;
  /// The title names what the current page shows (its data file, or a download) and marks
  /// data not yet saved.
  void updateWindowTitle();

  StartupOptions options_;
  Clock& clock_;
  std::unique_ptr<UserPrompt> ownPrompt_;
  UserPrompt* prompt_;
  std::unique_ptr<FileChooser> ownFiles_;
  // Every file dialog goes through the folder memory: each kind of file starts where it was last chosen.
  std::unique_ptr<FolderMemory> folderMemory_;
  std::unique_ptr<FileChooser> rememberingFiles_;
  FileChooser* files_;
  const SystemFolders& folders_;
  ProgramPaths paths_;
  bool usbAutoConnectDone_ = false;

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
  // The data files the radio and the USB sets came from or went to; empty for a download.
  QString radioDataFile_;
  QString usbDataFile_;
  QString shownTitle_;
  std::unique_ptr<ProgramSettingsBinding> settings_;

  AboutDialog* about_ = nullptr;
  HelpWindow* help_ = nullptr;
  PrgSettingsDialog* prgSettings_ = nullptr;
  AddRfLoggerDialog* addRfLogger_ = nullptr;
  ChangeRfLoggerListDialog* changeRfLoggerList_ = nullptr;
  GraphWindow* graphic_ = nullptr;
  PrintDialog* printDialog_ = nullptr;  ///< a child of the graph window
  std::unique_ptr<GraphLines> graphLines_;

  // Links: the simulated modem with --simulate; the USB side (the simulated logger with
  // --simulate, hidraw otherwise).
  std::unique_ptr<RadioSimulator> radioSim_;
  std::unique_ptr<UsbSide> usb_;

  // The radio link and the radio operations driving it through the radio page.
  std::unique_ptr<RadioLink> radioLink_;
  std::unique_ptr<RadioPageView> radioView_;
  std::unique_ptr<RadioOperations> radioOps_;

  // Data files and workbooks.
  std::unique_ptr<DataFileSaveCommands> saveCommands_;
  std::unique_ptr<DataFileOpenCommand> loader_;
  std::unique_ptr<ExcelExportCommand> excel_;
  std::unique_ptr<CsvExportCommand> csv_;
  // The borehole archive and its window.
  std::unique_ptr<ArchiveCommands> archive_;
  ArchiveWindow* archiveWindow_ = nullptr;
};
