#include "app/MainWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <qcustomplot.h>

#include "app/AboutDialog.h"
#include "app/HelpWindow.h"
#include "app/LoggerSettingsPage.h"
#include "app/MainWindowRules.h"
#include "app/PrgSettingsDialog.h"
#include "app/ProgramSettingsBinding.h"
#include "app/RadioPage.h"
#include "app/RadioPageView.h"
#include "app/UsbLoggerSummaryGrids.h"
#include "app/UsbPage.h"
#include "base/Clock.h"
#include "base/FileChooserDialog.h"
#include "base/Logging.h"
#include "base/MessageBoxPrompt.h"
#include "base/RegionalSettings.h"
#include "data/DataFileLoader.h"
#include "data/DataFileMerge.h"
#include "data/DataTableWidget.h"
#include "graph/CsvExport.h"
#include "graph/GraphLines.h"
#include "graph/GraphWindow.h"
#include "graph/PrintDialog.h"
#include "radio/AddRfLoggerDialog.h"
#include "radio/ChangeRfLoggerListDialog.h"
#include "radio/RadioLink.h"
#include "radio/RadioOperations.h"
#include "radio/RfComm.h"
#include "radio/RfLoggerGrid.h"
#include "radio/RfLoggerListCommands.h"
#include "sim/RadioSimulator.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/HidapiBackend.h"
#include "usb/SimulatedHidBackend.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbLoggerInfo.h"
#include "usb/UsbSettingsController.h"
#include "usb/UsbState.h"
#include "usb/UsbViewGui.h"

namespace {
constexpr int kDemoAnswerDelayMs = 15;
}  // namespace

MainWindow::MainWindow(StartupOptions options, UserPrompt* prompt, FileChooser* files, const SystemFolders& folders,
                       QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), folders_(folders) {
  if (prompt) {
    prompt_ = prompt;
  } else {
    ownPrompt_ = std::make_unique<MessageBoxPrompt>(this);
    prompt_ = ownPrompt_.get();
  }
  if (files) {
    files_ = files;
  } else {
    ownFiles_ = std::make_unique<FileChooserDialog>(this);
    files_ = ownFiles_.get();
  }
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Tundrabase"));
  setMinimumWidth(430);
  resize(1044, 874);
  listCommands_ = std::make_unique<RfLoggerListCommands>(loggerRows_, static_cast<RfLoggerListHost&>(*this), *prompt_);
  loggerRows_.setTraceSink([this](const QString& line) { addRadioLogLine(line); });
  actions_ = new MainActions(this);
  createPages();
  createDevices();
  FormCreate();
  createSecondaryWindows();
  createRadioOperations();
  bindCommands();
  UpdateControls();
}

MainWindow::~MainWindow() {
  // The link's thread ends before anything its messages could reach.
  if (radioLink_ && radioLink_->IsCommConnected()) radioLink_->StopCommThread();
  radioOps_.reset();
  radioLink_.reset();
  // Lines leave the graph window's chart before the window goes.
  graphLines_.reset();
  delete graphic_;
  settingsController_.reset();
  usbDownload_.reset();
  usbController_.reset();
  hidModule_.reset();
  hidBackend_.reset();
}

void MainWindow::createPages() {
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  setCentralWidget(tabs_);
  radioPage_ = new RadioPage(loggerRows_, book_.RadioSet, *actions_);
  usbPage_ = new UsbPage(book_.UsbSet, *actions_);
  settingsPage_ = new LoggerSettingsPage(*actions_);
  const struct {
    QWidget* page;
    const char* caption;
    int helpContext;
  } pages[] = {{radioPage_, "Радиоканал", 7}, {usbPage_, "USB-интерфейс", 9}, {settingsPage_, "Настройки", 8}};
  for (const auto& p : pages) {
    p.page->setProperty("helpContext", p.helpContext);
    tabs_->addTab(p.page, QString::fromUtf8(p.caption));
  }
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::PageControl1Change);
  connect(radioPage_->loggerGrid(), &RfLoggerGrid::loggerRowSelected, this, &MainWindow::selectRfLogger);
  connect(radioPage_->table(), &DataTableWidget::viewChosen, this, [this] {
    graphLines_->FillRfGraphLines(book_.RadioSet, book_.SelectedRfLogger);
    FormResize();
  });
  connect(usbPage_->table(), &DataTableWidget::viewChosen, this, [this] {
    graphLines_->FillUsbGraphLines(book_.UsbSet);
    FormResize();
  });

  QStatusBar* status = statusBar();
  status->setObjectName(QStringLiteral("StatusBar"));
  for (int i = 0; i < 2; ++i) {
    statusPanels_[i] = new QLabel;
    statusPanels_[i]->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
  }
  statusPanels_[0]->setFixedWidth(142);
  status->addWidget(statusPanels_[0]);
  status->addWidget(statusPanels_[1], 1);
  settings_ = std::make_unique<ProgramSettingsBinding>(*this, *radioPage_, *usbPage_);
}

void MainWindow::createDevices() {
  if (options_.simulate) {
    radioSim_ = options_.radioSimConfig ? std::make_unique<RadioSimulator>(*options_.radioSimConfig, Clock::system())
                                        : std::make_unique<RadioSimulator>();
    QString error;
    if (!radioSim_->start(&error)) {
      prompt_->warning(QStringLiteral("Имитатор радиомодема не запущен: ") + error);
      radioSim_.reset();
    }
    auto backend = std::make_unique<SimulatedHidBackend>();
    usbSim_ = UsbLoggerSimulator::attachDemo(  // owned by the backend
        *backend, UsbLoggerSimulator::kindFromName(options_.simulateKind).value_or(UsbSimKind::GsmRf));
    // Slow enough that a download's progress can be watched and cancelled.
    usbSim_->setAnswerDelayMs(kDemoAnswerDelayMs);
    hidBackend_ = std::move(backend);
  } else {
    hidBackend_ = std::make_unique<HidapiBackend>();
  }
  hidModule_ = std::make_unique<HidDataModule>(*hidBackend_, Clock::system());
  UsbViewGui::Widgets widgets;
  widgets.window = this;
  widgets.radioLog = radioPage_->memo();
  widgets.usbLog = usbPage_->memo();
  widgets.usb = {usbPage_->executionBar(), usbPage_->executionLabel(), usbPage_->progressStatusLabel()};
  widgets.settings = {settingsPage_->executionBar(), settingsPage_->executionLabel(),
                      settingsPage_->progressStatusLabel()};
  widgets.pages = tabs_;
  widgets.pageWidgets = {radioPage_, usbPage_, settingsPage_};
  widgets.enableAction = [this](UsbAction a, bool on) { actions_->setEnabled(CommandOf(a), on); };
  widgets.setUsbStatusText = [this](const QString& text) { statusPanels_[1]->setText(text); };
  usbView_ = std::make_unique<UsbViewGui>(widgets);
  hidModule_->setView(usbView_.get());
  usbController_ = std::make_unique<UsbConnectionController>(*hidModule_, *usbView_, static_cast<UsbHost&>(*this),
                                                             *prompt_, Clock::system());
  settingsController_ = std::make_unique<UsbSettingsController>(*hidModule_, *usbController_, *usbView_, *settingsPage_,
                                                                static_cast<UsbHost&>(*this), *prompt_);
  connect(settingsPage_, &LoggerSettingsPage::loggerTimeLeft, this,
          [this](const QString& text) { settingsController_->loggerTimeEdited(text); });
  usbDownload_ = std::make_unique<UsbDownload>(*usbController_, *hidModule_, *usbView_, static_cast<UsbHost&>(*this),
                                               Clock::system(), book_);
  usbSummary_ = std::make_unique<UsbLoggerSummaryGrids>(settingsPage_->summaryGroup(), settingsPage_->infoGrid(),
                                                        settingsPage_->statusGrid());

  saveCommands_ =
      std::make_unique<DataFileSaveCommands>(*files_, *prompt_, static_cast<DataFileHost&>(*this), Clock::system(),
                                             QFileInfo(folders_.programFilePath()).absolutePath());
  loader_ = std::make_unique<DataFileLoader>(*prompt_, static_cast<DataFileHost&>(*this), Clock::system());
  excel_ = std::make_unique<ExcelExport>(*files_, *prompt_, static_cast<XlsExportView&>(*this), Clock::system());
  csv_ = std::make_unique<CsvExport>(*files_, *prompt_, static_cast<XlsExportView&>(*this), Clock::system());
  connect(this, &MainWindow::dataFileRequested, this, [this](const QString& path) { loader_->DataFileOpen(path); });
}

void MainWindow::createSecondaryWindows() {
  // Secondary windows come after the main window's creation handler, which must not use them.
  addRfLogger_ = new AddRfLoggerDialog(this);
  changeRfLoggerList_ = new ChangeRfLoggerListDialog(loggers_, *prompt_, *addRfLogger_, this);
  // The graph window asks its questions over itself; a prompt handed in (tests) serves it too.
  graphic_ = ownPrompt_ ? new GraphWindow(Clock::system()) : new GraphWindow(*prompt_, Clock::system(), nullptr);
  graphic_->setSettingsPath(paths_.iniFileName);
  graphLines_ = std::make_unique<GraphLines>(graphic_);
  printDialog_ = new PrintDialog(*prompt_, *files_, graphic_);
  connect(graphic_, &GraphWindow::printRequested, printDialog_, &PrintDialog::PrintChart);
  about_ = new AboutDialog(this);
  prgSettings_ = new PrgSettingsDialog(this);
  help_ = new HelpWindow(this);
}

void MainWindow::bindCommands() {
  MainActions& a = *actions_;
  a.bind(Command::FileExit, [this] { close(); });
  a.bind(Command::About, [this] { about_->exec(); });
  a.bind(Command::PrgSettings, [this] { prgSettings_->edit(paths_.dataFilesDir, paths_.deviceListDir); });
  a.bind(Command::HelpContents, [this] { help_->showContents(); });
  a.bind(Command::RfChangeLoggerList, [this] { listCommands_->ChangeLoggerList(); });
  a.bind(Command::RfDevListFileOpen, [this] { listCommands_->OpenListFile(*files_); });
  a.bind(Command::RfDevListFileSave, [this] { listCommands_->SaveListFile(*files_); });
  a.bind(Command::DataFileOpen, [this] { loader_->ActionDataFileOpen(*files_, paths_.dataFilesDir); });
  a.bind(Command::MergeDataFiles,
         [this] { DataFileMerge::ActionMergeDataFiles(*files_, *prompt_, Clock::system(), paths_.dataFilesDir); });
  a.bind(Command::ShowGraphic, [this] { ActionShowGraphicExecute(); });
  a.bind(Command::ExportToExcel, [this] { ActionExportToExcelExecute(); });
  a.bind(Command::ExportToCsv, [this] { ActionExportToCsvExecute(); });
  a.bind(Command::RfSaveDataToFile, [this] {
    saveCommands_->ActionRfSaveDataToFile(book_.RadioSet, loggers_, book_.RadioReceivedCount, book_.RadioDataSaved,
                                          paths_.dataFilesDir);
  });
  // The USB set is saved and exported under the identity of the logger it came from: the
  // logger may have been disconnected, or another one connected, since.
  a.bind(Command::UsbSaveDataToFile, [this] {
    saveCommands_->ActionUsbSaveDataToFile(book_.UsbSet, book_.UsbLoggerId, book_.UsbReceivedCount, book_.UsbDataSaved);
  });
  a.bind(Command::UsbDownloadData, [this] {
    UsbDownload::Request request;
    request.all = usbPage_->allDataBox()->isChecked();
    request.from = usbPage_->firstEdit()->dateTime();
    request.to = usbPage_->lastEdit()->dateTime();
    usbDownload_->ActionUsbDownloadDataExecute(request);
  });
  a.bind(Command::UsbCancelDataLoading, [this] { usbDownload_->ActionUsbCancelDataLoadingExecute(); });
  UsbConnectionController* usb = usbController_.get();
  const std::pair<Command, void (UsbConnectionController::*)()> usbCommands[] = {
      {Command::UsbDisconnect, &UsbConnectionController::ActionUsbDisconnectExecute},
      {Command::UsbStartMeas, &UsbConnectionController::ActionUsbStartMeasExecute},
      {Command::UsbClearLoggerData, &UsbConnectionController::ActionUsbClearLoggerDataExecute},
      {Command::UsbStartGsmSending, &UsbConnectionController::ActionUsbStartGsmSendingExecute},
      {Command::UsbPcTimeSync, &UsbConnectionController::ActionUsbPcTimeSyncExecute},
      {Command::UsbGsmTimeSync, &UsbConnectionController::ActionUsbGsmTimeSyncExecute},
      {Command::UsbReadSettings, &UsbConnectionController::ActionUsbReadSettingsExecute},
  };
  for (const auto& [command, execute] : usbCommands) a.bind(command, [usb, execute = execute] { (usb->*execute)(); });
  a.bind(Command::UsbConnect, [this, usb] {
    if (startupConnect_)
      usb->ActionUsbConnectExecute();
    else
      usb->connectByUser();
  });
  UsbSettingsController* settings = settingsController_.get();
  a.bind(Command::UsbWriteSettings, [settings] { settings->ActionUsbWriteSettingsExecute(); });
  a.bind(Command::UsbResetToDefaults, [settings] { settings->ActionUsbResetToDefaultsExecute(); });
  a.bind(Command::ConfigFileSaveAs,
         [this, settings] { settings->ActionConfigFileSaveAsExecute(*files_, paths_.deviceListDir); });
  a.bind(Command::ConfigFileOpen,
         [this, settings] { settings->ActionConfigFileOpenExecute(*files_, paths_.deviceListDir); });
  bindRadioCommands();
}

void MainWindow::FormCreate() {
  // 1. Settings file and logger-list folder; 3. data-file folder.
  paths_ = ResolveProgramPaths(folders_);
  if (!paths_.folderError.isEmpty()) prompt_->warning(paths_.folderError);
  // 2. The diagnostic switch is read once and never changes during the run.
  SetLoggingOn(LoggingMarkerPresent(QFileInfo(folders_.programFilePath()).absolutePath()));
  radioPage_->memo()->setVisible(LoggingOn());
  usbPage_->memo()->setVisible(LoggingOn());
  usbDownload_->setRecordTrace(LoggingOn());
  // 4. The user guide is compiled into the program (HelpWindow); no help file is looked for.
  // 6. The settings page's tab appears only while a USB logger is connected.
  tabs_->setTabVisible(ConfigTab, false);
  // 7. The radio logger grid shows the (empty) list; 8, 9, 11. data tables by time, headings only.
  for (DataTableWidget* table : {radioPage_->table(), usbPage_->table()}) {
    table->setView(DataTableView::ByTime);
    table->FillDataGrid(-1);
  }
  // 14. Ports; 16. date pickers: a month back from midnight, to now.
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime monthAgo(now.date().addDays(-31), QTime(0, 0));
  radioPage_->beginEdit()->setDateTime(monthAgo);
  usbPage_->firstEdit()->setDateTime(monthAgo);
  radioPage_->finishEdit()->setDateTime(now);
  usbPage_->lastEdit()->setDateTime(now);
  // 17. Progress bars hidden at 0, progress and status labels empty.
  for (QProgressBar* bar : {radioPage_->executionBar(), usbPage_->executionBar(), settingsPage_->executionBar()}) {
    bar->setValue(0);
    bar->setVisible(false);
  }
  for (QLabel* label :
       {radioPage_->executionLabel(), radioPage_->currentDevStatusLabel(), usbPage_->executionLabel(),
        usbPage_->progressStatusLabel(), settingsPage_->executionLabel(), settingsPage_->progressStatusLabel()})
    label->clear();
  // 19. Settings file over the computed defaults.
  ProgramSettings defaults;
  defaults.dataFilesDir = paths_.dataFilesDir;
  defaults.deviceListDir = paths_.deviceListDir;
  const ProgramSettings settings = ProgramSettings::load(paths_.iniFileName, defaults);
  settings_->fillPortList(settings, radioSim_ ? radioSim_->ptyPath() : QString());
  settings_->apply(settings);
  paths_.dataFilesDir = settings.dataFilesDir;
  paths_.deviceListDir = settings.deviceListDir;
  // 20, 21.
  actions_->setEnabled(Command::UsbDisconnect, false);
  loggerRows_.setCurrentDevRow(-1);
  // The modem is not connected at start, and the radio page says so as after a disconnect.
  radioPanelText_ = QStringLiteral("Нет подключения");
  radioPage_->currentDevStatusLabel()->setToolTip(QString());
  // The simulated modem is only useful with its loggers in the list: offer them at once.
  if (radioSim_ && loggers_.empty()) {
    for (const QString& id : radioSim_->engine().loggerIds()) {
      RfLogger logger;
      logger.LoggerId = id;
      loggers_.push_back(logger);
    }
    ShowLoggerList(false);
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Every showing by the program runs FormShow; a restore by the window system does not.
  if (!event->spontaneous()) FormShow();
}

void MainWindow::FormShow() {
  const QString startupFile = MainWindowRules::startupDataFile(options_.arguments);
  if (!startupFile.isEmpty()) {
    emit dataFileRequested(startupFile);
    return;
  }
  tabs_->setCurrentIndex(RadioTab);
  if (!usbAutoConnectDone_) {
    usbAutoConnectDone_ = true;
    // No box at start when no logger is plugged in: the status bar says so.
    startupConnect_ = true;
    action(Command::UsbConnect)->trigger();
    startupConnect_ = false;
  }
}

MainWindow::Tab MainWindow::currentTab() const { return static_cast<Tab>(tabs_->currentIndex()); }

void MainWindow::UpdateControls() {
  MainWindowRules::ControlInputs in;
  in.page = static_cast<MainWindowRules::Page>(currentTab());
  in.radioState = radioState();
  // A set shaped for a download that brought nothing has nothing to show, save or export.
  in.radioHasData = book_.RadioSet.hasMeasurements(book_.SelectedRfLogger);
  in.radioListCount = static_cast<int>(loggerRows_.list().size());
  in.usbState = usbState();
  in.usbHasData = book_.UsbSet.hasMeasurements(0);
  const LoggerHidDevice* device = hidModule_->currentDevice();
  in.gsmModule = !device || device->gsmModule != 0;
  actions_->apply(MainWindowRules::controlStates(in));
  if (currentTab() != RadioTab) RefreshUsbPage();
  // The radio commands also sit in the menus, so their states follow RadioState on every page.
  if (radioOps_) radioOps_->UpdateRadioControls();
  showLinkStatus();
  FormResize();
}

void MainWindow::showLinkStatus() {
  statusPanels_[0]->setText(currentTab() == RadioTab ? radioPanelText_ : usbLinkText());
}

QString MainWindow::usbLinkText() const {
  const int state = usbState();
  if (state == PSUsbNotConnected) return QStringLiteral("USB: нет подключения");
  if (state == PSUsbInit) return QStringLiteral("USB: подключение...");
  if (state == PSUsbFileData) return QStringLiteral("USB: данные из файла");
  const LoggerHidDevice* device = hidModule_->currentDevice();
  return device && !device->loggerId.isEmpty() ? QStringLiteral("USB: ") + device->loggerId
                                               : QStringLiteral("USB: подключен");
}

void MainWindow::RefreshUsbPage() {
  usbPage_->enableDownloadRange(action(Command::UsbDownloadData)->isEnabled());
  // The settings page belongs to a connected logger, once it was filled from that logger.
  settingsController_->RefreshSettingsPage();
  tabs_->setTabVisible(ConfigTab, settingsController_->settingsPageAvailable());
  const int state = usbState();
  const LoggerHidDevice* device = hidModule_->currentDevice();
  const bool ready = device && state == PSUsbReady;
  const bool fileData = device && state == PSUsbFileData;
  // While a task, a download or a settings read runs, the display keeps what it showed.
  const bool running =
      device && (UsbStateBusy(static_cast<uint8_t>(state)) || state == PSUsbReadSettings || state == PSUsbDownloadData);
  if (ready) {
    const UsbLoggerInfo info = UsbLoggerInfo::fromImage(*device, RegionalSettings::locale());
    usbPage_->showLoggerInfo(info);
    usbSummary_->show(info);
  } else if (fileData) {
    usbPage_->showFileRow(UsbLoggerInfo::fileRow(*device, book_.UsbSet.measurementCount(0, 0)));
  } else if (!running) {
    usbPage_->emptyLoggerInfo();
    usbSummary_->clear();
    if (book_.UsbReceivedCount == 0) usbPage_->table()->FillDataGrid(-1);
  }
  // Downloaded records whose logger has gone are still shown, graphed and saved.
  const bool keptRecords = !ready && !fileData && !running && book_.UsbReceivedCount > 0 && book_.UsbSet.hasData(0);
  const int sensors = ready || fileData ? device->sensorCount : keptRecords ? book_.UsbSet.sensorCount(0, 0) : 0;
  graphLines_->BuildUsbGraphLines(book_.UsbSet, ready || fileData || keptRecords, sensors,
                                  [this] { usbPage_->table()->FillDataGrid(0); });
}

void MainWindow::FormResize() {
  radioPage_->fit();
  usbPage_->fit();
  settingsPage_->fit();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void MainWindow::PageControl1Change() {
  FormResize();
  UpdateControls();
}

bool MainWindow::FormCloseQuery() {
  if (!book_.hasUnsavedRadioData() && !book_.hasUnsavedUsbData()) return true;
  return prompt_->question(
      QStringLiteral("Ранее принятые данные не сохранены, закрытие программы приведет к их потере.\r\nПродолжить?"));
}

void MainWindow::FormClose() {
  if (radioOps_) radioOps_->closing();
  if (radioLink_ && radioLink_->IsCommConnected()) radioLink_->StopCommThread();
  // The graph window keeps its own section of the same file: it goes first.
  if (graphic_->isShowing()) graphic_->closeWindow();
  ProgramSettings s = settings_->collect();
  s.dataFilesDir = paths_.dataFilesDir;
  s.deviceListDir = paths_.deviceListDir;
  // Without a settings folder the user was told at start-up; nothing is written elsewhere.
  if (!paths_.iniFileName.isEmpty()) s.save(paths_.iniFileName, settings_->portText(), *prompt_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void MainWindow::ActionShowGraphicExecute() {
  // The settings page belongs to the USB logger and offers the command for its data: it
  // shows the USB graph rather than nothing.
  const GraphPage graphPage = currentTab() == RadioTab ? GraphPage::Radio : GraphPage::Usb;
  graphLines_->ActionShowGraphicExecute(graphPage, book_.RadioSet, loggers_, book_.SelectedRfLogger,
                                        static_cast<GraphPresentation>(radioPage_->table()->view()), book_.UsbSet,
                                        book_.UsbLoggerId, static_cast<GraphPresentation>(usbPage_->table()->view()));
}

void MainWindow::ActionExportToExcelExecute() {
  switch (currentTab()) {
    case RadioTab: {
      const int logger = book_.SelectedRfLogger;
      const QString id = logger >= 0 && logger < static_cast<int>(loggers_.size())
                             ? loggers_[static_cast<size_t>(logger)].LoggerId
                             : QString();
      excel_->ExportToXls(DataPage::Radio, book_.RadioSet, logger, id);
      break;
    }
    case UsbTab:
    case ConfigTab:  // the USB logger's data, as the graph and the CSV export take them there
      excel_->ExportToXls(DataPage::Usb, book_.UsbSet, 0, book_.UsbLoggerId);
      break;
  }
}

void MainWindow::ActionExportToCsvExecute() {
  // The data of the page's logger, as "Экспорт в Excel" takes it; the settings page shows
  // the USB logger's.
  if (currentTab() == RadioTab) {
    const int logger = book_.SelectedRfLogger;
    const QString id = logger >= 0 && logger < static_cast<int>(loggers_.size())
                           ? loggers_[static_cast<size_t>(logger)].LoggerId
                           : QString();
    csv_->ExportToCsv(book_.RadioSet, {logger, id});
    return;
  }
  csv_->ExportToCsv(book_.UsbSet, {0, book_.UsbLoggerId});
}

void MainWindow::ShowRadioData() {
  loggerRows_.ShowRadioData(book_.RadioSet, radioState() == RadioFileData);
  radioPage_->table()->FillDataGrid(book_.SelectedRfLogger);
  graphLines_->BuildRfGraphLines(book_.RadioSet, loggers_, book_.SelectedRfLogger);
}

void MainWindow::selectRfLogger(int logger) {
  if (logger == book_.SelectedRfLogger) return;
  book_.SelectedRfLogger = logger;
  radioPage_->table()->FillDataGrid(logger);
  graphLines_->FillRfGraphLines(book_.RadioSet, logger);
  UpdateControls();  // the data commands act on the selected logger
}

int MainWindow::usbState() const { return usbController_->UsbState(); }

UsbViewInterface& MainWindow::usbView() { return *usbView_; }

void MainWindow::addRadioLogLine(const QString& line) { radioPage_->memo()->appendPlainText(line); }

void MainWindow::freeDevList() { loggerRows_.FreeDevList(); }

void MainWindow::clearRfLoggerIndicators() { loggerRows_.HideErrorsAndBatteries(); }

void MainWindow::clearUsbLoggerIndicators() { usbPage_->clearLoggerIndicators(); }

bool MainWindow::FreeAllDynamicVariable(bool askUser, bool destroy) {
  return book_.FreeAllDynamicVariable(askUser, destroy, *prompt_, *this);
}

void MainWindow::showRadioPage() { tabs_->setCurrentIndex(RadioTab); }

void MainWindow::showUsbPage() { tabs_->setCurrentIndex(UsbTab); }

void MainWindow::FillRfDataGrid(int loggerIndex) { radioPage_->table()->FillDataGrid(loggerIndex); }

void MainWindow::ShowListEditor() { changeRfLoggerList_->exec(); }

bool MainWindow::ClearUsbData(bool askUser, bool all) { return book_.ClearUsbData(askUser, all, *prompt_, *this); }

RadioStateValue MainWindow::radioState() const { return radioOps_ ? radioOps_->state() : RadioNotConnected; }

void MainWindow::setRadioStateFileData() {
  if (radioOps_) radioOps_->showFileData();
}

bool MainWindow::confirmUsbDataLoss() { return book_.confirmUsbDataLoss(*prompt_); }

bool MainWindow::confirmDataLoss(bool radio, bool usb) {
  return (!radio || book_.confirmRadioDataLoss(*prompt_)) && (!usb || book_.confirmUsbDataLoss(*prompt_));
}

void MainWindow::disconnectComPort() {
  if (radioOps_) radioOps_->ActionRfComPortDisconnectExecute();
}

void MainWindow::ShowLoggerList(bool warnIfEmpty) { listCommands_->ShowLoggerList(warnIfEmpty); }

bool MainWindow::usbReady() const { return usbState() == PSUsbReady; }

void MainWindow::disconnectUsb() { usbController_->ActionUsbDisconnectExecute(); }

void MainWindow::setUsbStateFileData() { usbController_->setUsbState(PSUsbFileData); }

void MainWindow::setUsbFileImage(const UsbFileHeader& header) {
  auto image = std::make_unique<LoggerHidDevice>();
  image->loggerId = header.loggerId;
  image->firmwareVersion = header.firmware;
  image->tkType = header.tkType;
  image->tkSerial = header.tkSerial;
  image->sensorCount = header.sensorCount;
  image->distances.assign(header.distances.begin(), header.distances.end());
  image->measPeriodHours = header.measurementPeriod;
  image->measCount = header.measurementCount;
  hidModule_->adoptImage(std::move(image));
  book_.UsbLoggerId = header.loggerId;
}

void MainWindow::dropUsbImage() { hidModule_->setCurrentDevice(nullptr); }

void MainWindow::setBusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// ---- Radio operations --------------------------------------------------------------------

void MainWindow::createRadioOperations() {
  radioLink_ = options_.radioLink ? options_.radioLink() : std::make_unique<RfComm>(Clock::system(), nullptr, prompt_);
  if (!radioLink_) return;
  RadioPageView::Window window;
  window.showRadioPage = [this] { showRadioPage(); };
  window.updateControls = [this] { UpdateControls(); };
  window.freeAllDynamicVariable = [this](bool askUser, bool destroy) {
    return FreeAllDynamicVariable(askUser, destroy);
  };
  window.showLoggerList = [this](bool warnIfEmpty) { ShowLoggerList(warnIfEmpty); };
  window.showRadioData = [this] { ShowRadioData(); };
  window.setLinkStatus = [this](const QString& text) {
    radioPanelText_ = text;
    showLinkStatus();
  };
  radioView_ = std::make_unique<RadioPageView>(*radioPage_, *actions_, statusPanels_[1], window);
  radioOps_ =
      std::make_unique<RadioOperations>(*radioLink_, *radioView_, *prompt_, Clock::system(), book_, loggerRows_);
  RadioOperations* ops = radioOps_.get();
  // The pickers' rules apply when a date was chosen in the calendar, after the editor took it.
  connect(
      radioPage_->beginEdit()->calendarWidget(), &QCalendarWidget::clicked, ops,
      [this, ops] { ops->DateTimeBeginCloseUp(radioPage_->beginEdit()->dateTime()); }, Qt::QueuedConnection);
  connect(
      radioPage_->finishEdit()->calendarWidget(), &QCalendarWidget::clicked, ops,
      [this, ops] { ops->DateTimeFinishCloseUp(radioPage_->finishEdit()->dateTime()); }, Qt::QueuedConnection);
  connect(radioPage_->allDataBox(), &QCheckBox::clicked, ops, &RadioOperations::CheckBoxRfGetAllDataClick);
}

void MainWindow::bindRadioCommands() {
  if (!radioOps_) return;
  RadioOperations* ops = radioOps_.get();
  const std::pair<Command, void (RadioOperations::*)()> commands[] = {
      {Command::RfComPortConnect, &RadioOperations::ActionRfComPortConnectExecute},
      {Command::RfComPortDisconnect, &RadioOperations::ActionRfComPortDisconnectExecute},
      {Command::RfDownloadData, &RadioOperations::ActionRfDownloadDataExecute},
      {Command::RfStartMeas, &RadioOperations::ActionRfStartMeasExecute},
      {Command::RfClearLoggerData, &RadioOperations::ActionRfClearLoggerDataExecute},
      {Command::RfSyncTime, &RadioOperations::ActionRfSyncTimeExecute},
      {Command::RfSetTkPollPeriod, &RadioOperations::ActionRfSetTkPollPeriodExecute},
      {Command::RfSetRadiochannel, &RadioOperations::ActionRfSetRadiochannelExecute},
      {Command::RfCancelOperation, &RadioOperations::ActionRfCancelOperationExecute},
  };
  for (const auto& [command, execute] : commands)
    actions_->bind(command, [ops, execute = execute] { (ops->*execute)(); });
}
