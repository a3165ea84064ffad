/*
 * Builds the main window: the radio, USB and logger settings tabs, the USB side, the data-file,
 * export and archive commands, and the secondary windows. It binds each menu command to a handler
 * and recomputes enabled states through MainWindowRules. The constructor's call order matters.
 * Pages come before devices because UsbSide takes them; FormCreate runs before the secondary
 * windows, which read paths_; radio operations come last. All parts share book_ (data sets,
 * selected logger, received counts and saved flags), loggers_, loggerRows_, paths_ and the folder
 * memory. Any change of page or state ends in UpdateControls. Closing asks about unsaved data,
 * then stops the radio link and writes the program settings file.
 */
#include "app/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <qcustomplot.h>

#include "app/AboutDialog.h"
#include "app/ArchiveWindow.h"
#include "app/HelpWindow.h"
#include "app/LoggerSettingsPage.h"
#include "app/MainWindowRules.h"
#include "app/PrgSettingsDialog.h"
#include "app/ProgramSettingsBinding.h"
#include "app/RadioPage.h"
#include "app/RadioPageView.h"
#include "app/UsbPage.h"
#include "app/UsbSide.h"
#include "base/Clock.h"
#include "base/FileChooserDialog.h"
#include "base/FolderMemory.h"
#include "base/Logging.h"
#include "base/MessageBoxPrompt.h"
#include "base/RegionalSettings.h"
#include "base/RememberingFileChooser.h"
#include "commands/ArchiveCommands.h"
#include "commands/CsvExportCommand.h"
#include "commands/DataFileOpenCommand.h"
#include "commands/ExcelExportCommand.h"
#include "commands/MergeDataFilesCommand.h"
#include "commands/RfLoggerListCommands.h"
#include "commands/UnsavedDataCommands.h"
#include "data/DataTableWidget.h"
#include "graph/GraphLines.h"
#include "graph/GraphWindow.h"
#include "graph/PrintDialog.h"
#include "radio/AddRfLoggerDialog.h"
#include "radio/ChangeRfLoggerListDialog.h"
#include "radio/RadioLink.h"
#include "radio/RadioOperations.h"
#include "radio/RfComm.h"
#include "radio/RfLoggerGrid.h"
#include "sim/RadioSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbState.h"
#include "usb/UsbViewGui.h"

// clock_ reads options_ after options_ has been moved in, so options_ must be declared before
// clock_ in the class. clock_ uses the injected clock when one is given, otherwise the system
// clock.
MainWindow::MainWindow(StartupOptions options, UserPrompt* prompt, FileChooser* files, const SystemFolders& folders,
                       QWidget* parent)
    : QMainWindow(parent),
      options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : Clock::system()),
      folders_(folders) {
  // A prompt handed in is used as it is; otherwise the window owns a message-box prompt through
  // ownPrompt_. createSecondaryWindows later checks ownPrompt_ to tell the two cases apart.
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
  // The remembering chooser wraps the chosen chooser and then takes its place in files_. Every
  // dialog opened through files_ from here on records and restores folders per file kind, starting
  // from the user's documents folder.
  folderMemory_ = std::make_unique<FolderMemory>(folders_.userDocuments());
  rememberingFiles_ = std::make_unique<RememberingFileChooser>(*files_, *folderMemory_);
  files_ = rememberingFiles_.get();
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(QStringLiteral("Tundrabase"));
  setMinimumWidth(430);
  resize(1044, 874);
  // The list commands work on loggerRows_ and report through this window as their host.
  listCommands_ = std::make_unique<RfLoggerListCommands>(loggerRows_, static_cast<RfLoggerListHost&>(*this), *prompt_);
  loggerRows_.setTraceSink([this](const QString& line) { addRadioLogLine(line); });
  // The actions come before the pages, since each page takes *actions_ to show command buttons.
  actions_ = new MainActions(this);
  createPages();
  createDevices();
  FormCreate();
  createSecondaryWindows();
  createRadioOperations();
  bindCommands();
  UpdateControls();
}

// The destruction order is explicit, because the members' reverse declaration order would not
// follow these dependencies.
MainWindow::~MainWindow() {
  // The link's thread ends before anything its messages could reach.
  if (radioLink_ && radioLink_->IsCommConnected()) radioLink_->StopCommThread();
  // The operations were built on *radioLink_, so they go before the link.
  radioOps_.reset();
  radioLink_.reset();
  // Lines leave the graph window's chart before the window goes.
  graphLines_.reset();
  // graphic_ is deleted explicitly, after the GraphLines built on it.
  delete graphic_;
  usb_.reset();
}

void MainWindow::createPages() {
  tabs_ = new QTabWidget;
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  setCentralWidget(tabs_);
  radioPage_ = new RadioPage(loggerRows_, book_.RadioSet, *actions_);
  usbPage_ = new UsbPage(book_.UsbSet, *actions_, clock_);
  settingsPage_ = new LoggerSettingsPage(*actions_);
  // The tab order follows this array, and currentTab() casts the tab index to Tab, so RadioTab,
  // UsbTab and ConfigTab must match these positions.
  const struct {
    QWidget* page;
    const char* caption;
    int helpContext;
  } pages[] = {{radioPage_, "Радиоканал", 7}, {usbPage_, "USB-интерфейс", 9}, {settingsPage_, "Настройки", 8}};
  for (const auto& p : pages) {
    p.page->setProperty("helpContext", p.helpContext);
    tabs_->addTab(p.page, QString::fromUtf8(p.caption));
  }
  connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::currentPageChanged);
  connect(radioPage_->loggerGrid(), &RfLoggerGrid::loggerRowSelected, this, &MainWindow::selectRfLogger);
  // Picking another table view rebuilds the graph lines for that view and refits the pages.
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
  // Panel 0 has a fixed width and shows the link status of the current page. Panel 1 takes the
  // remaining width and is handed to UsbSide and the radio page view.
  for (int i = 0; i < 2; ++i) {
    statusPanels_[i] = new QLabel;
    statusPanels_[i]->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
  }
  statusPanels_[0]->setFixedWidth(142);
  status->addWidget(statusPanels_[0]);
  status->addWidget(statusPanels_[1], 1);
  // The binding reads and writes controls on the radio and USB pages, so it can only be made once
  // they exist.
  settings_ = std::make_unique<ProgramSettingsBinding>(*this, *radioPage_, *usbPage_);
}

void MainWindow::createDevices() {
  // The simulator starts only in simulate mode. If it fails, the user is warned and radioSim_ is
  // cleared, so the port list later gets no simulator path and no simulated loggers are offered.
  if (options_.simulate) {
    radioSim_ = options_.radioSimConfig ? std::make_unique<RadioSimulator>(*options_.radioSimConfig, Clock::system())
                                        : std::make_unique<RadioSimulator>();
    QString error;
    if (!radioSim_->start(&error)) {
      prompt_->warning(QStringLiteral("Имитатор радиомодема не запущен: ") + error);
      radioSim_.reset();
    }
  }
  usb_ = std::make_unique<UsbSide>(UsbSide::Pages{this, tabs_, radioPage_, usbPage_, settingsPage_, statusPanels_[1]},
                                   *actions_, static_cast<UsbHost&>(*this), *prompt_, clock_, book_, options_.simulate,
                                   options_.simulateKind);

  // Each command receives files_, which is already the remembering chooser.
  saveCommands_ = std::make_unique<DataFileSaveCommands>(*files_, *prompt_, static_cast<DataFileHost&>(*this), clock_);
  loader_ = std::make_unique<DataFileOpenCommand>(*prompt_, static_cast<DataFileHost&>(*this), clock_);
  excel_ = std::make_unique<ExcelExportCommand>(*files_, *prompt_, static_cast<ExportView&>(*this), clock_);
  csv_ = std::make_unique<CsvExportCommand>(*files_, *prompt_, static_cast<ExportView&>(*this), clock_);
  archive_ = std::make_unique<ArchiveCommands>(*prompt_, static_cast<DataFileHost&>(*this), clock_);
  // FormShow emits this signal for a data file named on the command line; the loader opens it.
  connect(this, &MainWindow::dataFileRequested, this, [this](const QString& path) { loader_->DataFileOpen(path); });
}

void MainWindow::createSecondaryWindows() {
  // Secondary windows come after the main window's creation handler, which must not use them.
  addRfLogger_ = new AddRfLoggerDialog(this);
  changeRfLoggerList_ = new ChangeRfLoggerListDialog(loggers_, *prompt_, *addRfLogger_, this);
  // The graph window asks its questions over itself; a prompt handed in (tests) serves it too.
  graphic_ = ownPrompt_ ? new GraphWindow(clock_) : new GraphWindow(*prompt_, clock_, nullptr);
  // paths_ has been filled in FormCreate, which runs before this method.
  graphic_->setSettingsPath(paths_.iniFileName);
  graphic_->setFileChooser(*files_);
  graphLines_ = std::make_unique<GraphLines>(graphic_);
  printDialog_ = new PrintDialog(*prompt_, *files_, graphic_);
  connect(graphic_, &GraphWindow::printRequested, printDialog_, &PrintDialog::PrintChart);
  printDialog_->setCaptionSource([this](QCustomPlot* chart) { return graphic_->pictureCaption(chart); });
  about_ = new AboutDialog(this);
  prgSettings_ = new PrgSettingsDialog(this);
  help_ = new HelpWindow(this);
  // archive_ comes from createDevices, which runs earlier.
  archiveWindow_ = new ArchiveWindow(*archive_, this);
  // A string is shown only when the pages may take a file's data.
  QAction* open = actions_->action(Command::DataFileOpen);
  // QAction::changed fires on any property change of the action, so the archive window's
  // permission follows every enabling or disabling of DataFileOpen.
  connect(open, &QAction::changed, archiveWindow_, [this, open] { archiveWindow_->setShowAllowed(open->isEnabled()); });
}

void MainWindow::bindCommands() {
  MainActions& a = *actions_;
  a.bind(Command::FileExit, [this] { close(); });
  a.bind(Command::About, [this] { about_->exec(); });
  a.bind(Command::PrgSettings, [this] {
    // paths_ is snapshotted because edit changes its folders in place; the comparison below
    // detects what the user changed.
    const ProgramPaths before = paths_;
    QString archiveUrl = archive_->configuredUrl();
    prgSettings_->edit(paths_.dataFilesDir, paths_.deviceListDir, &archiveUrl);
    // A new archive address is stored, and the archive window reloads only if it is open.
    if (archiveUrl != archive_->configuredUrl()) {
      archive_->setConfiguredUrl(archiveUrl);
      if (archiveWindow_->isVisible()) archiveWindow_->reload();
    }
    // A folder the user has just set is where its dialogs start next.
    if (paths_.dataFilesDir != before.dataFilesDir) folderMemory_->forget(FileKind::Data);
    // The logger-list folder also serves settings files, so both remembered folders are dropped.
    if (paths_.deviceListDir != before.deviceListDir) {
      folderMemory_->forget(FileKind::List);
      folderMemory_->forget(FileKind::Settings);
    }
  });
  a.bind(Command::HelpContents, [this] { help_->showContents(); });
  a.bind(Command::RfChangeLoggerList, [this] { listCommands_->ChangeLoggerList(); });
  a.bind(Command::RfDevListFileOpen, [this] { listCommands_->OpenListFile(*files_); });
  a.bind(Command::RfDevListFileSave, [this] { listCommands_->SaveListFile(*files_); });
  a.bind(Command::DataFileOpen, [this] { loader_->ActionDataFileOpen(*files_, paths_.dataFilesDir); });
  a.bind(Command::MergeDataFiles, [this] { ActionMergeDataFiles(*files_, *prompt_, clock_, paths_.dataFilesDir); });
  a.bind(Command::ArchiveOpen, [this] {
    // The archive window reloads its contents each time it is opened.
    archiveWindow_->reload();
    archiveWindow_->show();
    archiveWindow_->raise();
    archiveWindow_->activateWindow();
  });
  a.bind(Command::SaveToArchive, [this] {
    // Any page other than the radio page, the settings page included, saves the USB set.
    if (currentTab() == RadioTab)
      archive_->saveRadio(book_.RadioSet, loggers_, radioDataFile_);
    else
      archive_->saveUsb(book_.UsbSet, book_.UsbLoggerId, QString(), usbDataFile_);
  });
  a.bind(Command::ShowGraphic, [this] { ActionShowGraphicExecute(); });
  // The settings page belongs to the USB logger: its exports take that logger's data.
  a.bind(Command::ExportToExcel,
         [this] { excel_->ExportToXls(currentTab() == RadioTab ? DataPage::Radio : DataPage::Usb, book_, loggers_); });
  // The CSV export takes whether the radio page is current; every other page exports the USB data.
  a.bind(Command::ExportToCsv, [this] { csv_->ExportToCsv(currentTab() == RadioTab, book_, loggers_); });
  a.bind(Command::RfSaveDataToFile, [this] {
    saveCommands_->ActionRfSaveDataToFile(book_.RadioSet, loggers_, book_.RadioReceivedCount, book_.RadioDataSaved,
                                          paths_.dataFilesDir);
  });
  // The USB set is saved and exported under the identity of the logger it came from: the
  // logger may have been disconnected, or another one connected, since.
  a.bind(Command::UsbSaveDataToFile, [this] {
    saveCommands_->ActionUsbSaveDataToFile(book_.UsbSet, book_.UsbLoggerId, book_.UsbReceivedCount, book_.UsbDataSaved,
                                           paths_.dataFilesDir);
  });
  // The USB and settings commands are bound inside UsbSide, with the logger-list folder as the
  // starting folder for settings files.
  usb_->bindCommands(*files_, paths_.deviceListDir);
}

void MainWindow::FormCreate() {
  // 1. Settings file and logger-list folder; 3. data-file folder.
  paths_ = ResolveProgramPaths(folders_);
  if (!paths_.folderError.isEmpty()) prompt_->warning(paths_.folderError);
  // 2. The diagnostic switch is read once and never changes during the run.
  SetLoggingOn(LoggingMarkerPresent(QFileInfo(folders_.programFilePath()).absolutePath()));
  radioPage_->memo()->setVisible(LoggingOn());
  usbPage_->memo()->setVisible(LoggingOn());
  usb_->download().setRecordTrace(LoggingOn());
  // 4. The user guide is compiled into the program (HelpWindow); no help file is looked for.
  // 6. The settings page's tab appears only while a USB logger is connected.
  tabs_->setTabVisible(ConfigTab, false);
  // 7. The radio logger grid shows the (empty) list; 8, 9, 11. data tables by time, headings only.
  for (DataTableWidget* table : {radioPage_->table(), usbPage_->table()}) {
    table->setView(DataTableView::ByTime);
    // A logger index of -1 asks the table for headings only.
    table->FillDataGrid(-1);
  }
  // 14. Ports; 16. date pickers: a month back from midnight, to now.
  const QDateTime now = clock_.now();
  // The start date is 31 days back, at midnight. For example, a current time of 2 June 14:05 gives
  // 2 May 00:00.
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
  // Values missing from the settings file keep the defaults computed from the resolved folders.
  const ProgramSettings settings = ProgramSettings::load(paths_.iniFileName, defaults);
  // The port list gets the simulator's terminal path when the simulator is running, and an empty
  // string otherwise.
  settings_->fillPortList(settings, radioSim_ ? radioSim_->ptyPath() : QString());
  settings_->apply(settings);
  // From here on the folders loaded from the file replace the computed ones for dialogs and for
  // the save at close.
  paths_.dataFilesDir = settings.dataFilesDir;
  paths_.deviceListDir = settings.deviceListDir;
  folderMemory_->setFallbackFolders(paths_.fallbackFolders);
  for (int kind = 0; kind < kFileKindCount; ++kind)
    folderMemory_->setLastFolder(static_cast<FileKind>(kind), settings.lastFolders[kind]);
  archive_->setConfiguredUrl(settings.archiveUrl);
  // Only the text "xls" selects the old workbook form; any other value, empty included, selects
  // xlsx.
  excel_->setPreferredForm(settings.workbookForm == QLatin1String("xls") ? ExcelExportCommand::Form::Xls
                                                                         : ExcelExportCommand::Form::Xlsx);
  // 20, 21.
  actions_->setEnabled(Command::UsbDisconnect, false);
  // -1 means no row of the logger list is current.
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
  // A data file named on the command line takes precedence and returns early. That showing skips
  // the radio tab and the USB auto-connect, and the flag stays unset, so a later showing still
  // tries the connect once.
  const QString startupFile = MainWindowRules::startupDataFile(options_.arguments);
  if (!startupFile.isEmpty()) {
    emit dataFileRequested(startupFile);
    return;
  }
  tabs_->setCurrentIndex(RadioTab);
  if (!usbAutoConnectDone_) {
    usbAutoConnectDone_ = true;
    // No box at start when no logger is plugged in: the status bar says so.
    usb_->connectAtStartup();
  }
}

QSize MainWindow::defaultSize(const QRect& available) const { return settings_->defaultSize(available); }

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
  const LoggerHidDevice* device = usb_->module().currentDevice();
  // The GSM commands stay allowed when no device is current; only a connected logger that reports
  // gsmModule 0 turns them off.
  in.gsmModule = !device || device->gsmModule != 0;
  actions_->apply(MainWindowRules::controlStates(in));
  // The USB and settings pages are refreshed only when one of them is current.
  if (currentTab() != RadioTab) usb_->refreshPages(*graphLines_);
  // The radio commands also sit in the menus, so their states follow RadioState on every page.
  if (radioOps_) radioOps_->UpdateRadioControls();
  showLinkStatus();
  updateWindowTitle();
  FormResize();
}

void MainWindow::dataFileNamed(bool usb, const QString& fileName) {
  (usb ? usbDataFile_ : radioDataFile_) = fileName;
  updateWindowTitle();
}

void MainWindow::updateWindowTitle() {
  const bool radio = currentTab() == RadioTab;
  const QString file = radio ? radioDataFile_ : usbDataFile_;
  QString shown;
  if (!file.isEmpty())
    shown = QFileInfo(file).fileName();
  else if (radio ? book_.RadioReceivedCount > 0 : book_.UsbReceivedCount > 0)
    shown = radio ? QStringLiteral("данные радиоканала") : QStringLiteral("данные USB-логгера");
  // For example, radioDataFile_ "/d/w1.dat" on the radio tab gives "w1.dat[*] - Tundrabase". With
  // no file but three received measurements it gives "данные радиоканала[*] - Tundrabase"; with
  // neither it is just the program name.
  const QString title = shown.isEmpty() ? QStringLiteral("Tundrabase") : shown + QStringLiteral("[*] - Tundrabase");
  // A caption the radio trace put up stays until the shown data change.
  if (title != shownTitle_) {
    shownTitle_ = title;
    setWindowTitle(title);
  }
  const bool modified = radio ? book_.hasUnsavedRadioData() : book_.hasUnsavedUsbData();
  // Qt's setWindowModified needs a "[*]" placeholder in the title and warns without one, so
  // marking is skipped then; clearing the mark is always allowed.
  if (!modified || windowTitle().contains(QStringLiteral("[*]"))) setWindowModified(modified);
}

void MainWindow::showLinkStatus() {
  // Both the USB and the settings page show the USB link text.
  statusPanels_[0]->setText(currentTab() == RadioTab ? radioPanelText_ : usb_->linkText());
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

void MainWindow::currentPageChanged() {
  FormResize();
  UpdateControls();
}

bool MainWindow::FormCloseQuery() {
  // With nothing unsaved the window closes without asking; otherwise a yes answer to the question
  // lets the close go on.
  if (!book_.hasUnsavedRadioData() && !book_.hasUnsavedUsbData()) return true;
  return prompt_->question(
      QStringLiteral("Ранее принятые данные не сохранены, закрытие программы приведет к их потере.\r\nПродолжить?"));
}

void MainWindow::FormClose() {
  // The radio operations are told first, then the link thread is stopped, before the settings are
  // collected and written.
  if (radioOps_) radioOps_->closing();
  if (radioLink_ && radioLink_->IsCommConnected()) radioLink_->StopCommThread();
  // The graph window keeps its own section of the same file: it goes first.
  if (graphic_->isShowing()) graphic_->closeWindow();
  ProgramSettings s = settings_->collect();
  s.dataFilesDir = paths_.dataFilesDir;
  s.deviceListDir = paths_.deviceListDir;
  // The last folder of each file kind is saved so that the next run restores it in FormCreate.
  for (int kind = 0; kind < kFileKindCount; ++kind)
    s.lastFolders[kind] = folderMemory_->lastFolder(static_cast<FileKind>(kind));
  s.archiveUrl = archive_->configuredUrl();
  s.workbookForm =
      excel_->preferredForm() == ExcelExportCommand::Form::Xls ? QStringLiteral("xls") : QStringLiteral("xlsx");
  // Without a settings folder the user was told at start-up; nothing is written elsewhere.
  if (!paths_.iniFileName.isEmpty()) s.save(paths_.iniFileName, settings_->portText(), *prompt_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A refused close ignores the event, so the window stays open and no settings are written.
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
  graphLines_->ShowPageGraph(graphPage, book_.RadioSet, loggers_, book_.SelectedRfLogger,
                             static_cast<GraphPresentation>(radioPage_->table()->view()), book_.UsbSet,
                             book_.UsbLoggerId, static_cast<GraphPresentation>(usbPage_->table()->view()));
}

void MainWindow::ShowRadioData() {
  // The rows are shown as file data when the radio state is RadioFileData.
  loggerRows_.ShowRadioData(book_.RadioSet, radioState() == RadioFileData);
  radioPage_->table()->FillDataGrid(book_.SelectedRfLogger);
  graphLines_->BuildRfGraphLines(book_.RadioSet, loggers_, book_.SelectedRfLogger);
}

void MainWindow::selectRfLogger(int logger) {
  // Selecting the logger that is already selected does nothing, so the table and graph are not
  // refilled.
  if (logger == book_.SelectedRfLogger) return;
  book_.SelectedRfLogger = logger;
  radioPage_->table()->FillDataGrid(logger);
  graphLines_->FillRfGraphLines(book_.RadioSet, logger);
  UpdateControls();  // the data commands act on the selected logger
}

int MainWindow::usbState() const { return usb_->state(); }

UsbViewInterface& MainWindow::usbView() { return usb_->view(); }

UsbDownload& MainWindow::usbDownload() { return usb_->download(); }

UsbLoggerSimulator* MainWindow::usbSimulator() const { return usb_->simulator(); }

void MainWindow::addRadioLogLine(const QString& line) { radioPage_->memo()->appendPlainText(line); }

void MainWindow::freeDevList() { loggerRows_.FreeDevList(); }

void MainWindow::clearRfLoggerIndicators() { loggerRows_.HideErrorsAndBatteries(); }

void MainWindow::clearUsbLoggerIndicators() { usbPage_->clearLoggerIndicators(); }

bool MainWindow::FreeAllDynamicVariable(bool askUser, bool destroy) {
  // The radio file name is cleared only when the data were really freed; a refusal by the user
  // keeps it.
  if (!::FreeAllDynamicVariable(book_, askUser, destroy, *prompt_, *this)) return false;
  radioDataFile_.clear();
  return true;
}

void MainWindow::showRadioPage() { tabs_->setCurrentIndex(RadioTab); }

void MainWindow::showUsbPage() { tabs_->setCurrentIndex(UsbTab); }

void MainWindow::FillRfDataGrid(int loggerIndex) { radioPage_->table()->FillDataGrid(loggerIndex); }

void MainWindow::ShowListEditor() { changeRfLoggerList_->exec(); }

bool MainWindow::ClearUsbData(bool askUser, bool all) {
  // Same as above for the USB side: the USB file name survives a refused clear.
  if (!::ClearUsbData(book_, askUser, all, *prompt_, *this)) return false;
  usbDataFile_.clear();
  return true;
}

// Before the radio operations exist, or when the link factory gave no link, the state reads as not
// connected.
RadioStateValue MainWindow::radioState() const { return radioOps_ ? radioOps_->state() : RadioNotConnected; }

bool MainWindow::confirmUsbDataLoss() { return ::confirmUsbDataLoss(book_, *prompt_); }

bool MainWindow::confirmDataLoss(bool radio, bool usb) {
  // The checks run in order and stop at the first refusal. With radio and usb both true and the
  // radio loss refused, the USB question is never asked.
  return (!radio || ::confirmRadioDataLoss(book_, *prompt_)) && (!usb || ::confirmUsbDataLoss(book_, *prompt_));
}

void MainWindow::ShowLoggerList(bool warnIfEmpty) { listCommands_->ShowLoggerList(warnIfEmpty); }

void MainWindow::takeRadioFile(RfLoggerArray loggers, MeasurementSet set) {
  // An idle live modem is disconnected before file data take the radio page.
  if (radioState() == RadioIdle && radioOps_) radioOps_->ActionRfComPortDisconnectExecute();
  if (radioOps_) radioOps_->showFileData();
  loggers_.clear();
  // The old list is emptied and shown empty before the new loggers are moved in.
  ShowLoggerList(false);
  loggers_ = std::move(loggers);
  book_.RadioSet = std::move(set);
}

void MainWindow::takeUsbFile(MeasurementSet set, const UsbFileHeader& header) {
  // A ready USB logger is disconnected first, so the page shows the file and not the device.
  if (usbState() == PSUsbReady) usb_->controller().ActionUsbDisconnectExecute();
  usb_->controller().setUsbState(PSUsbFileData);
  // The old USB data are cleared without asking; the caller is expected to have confirmed the
  // loss.
  ClearUsbData(false, true);
  book_.UsbSet = std::move(set);
  usb_->showFileImage(header);
  book_.UsbLoggerId = header.loggerId;
}

void MainWindow::dropFileRecords(bool usb) {
  if (usb) {
    ClearUsbData(false, true);
    // Dropping USB records also forgets the current device, so the GSM rule in UpdateControls sees
    // no device.
    usb_->module().setCurrentDevice(nullptr);
  } else {
    book_.RadioSet.clear();
  }
}

void MainWindow::setBusyCursor(bool busy) {
  // Qt keeps override cursors on a stack, so each true must be matched by one false.
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// ---- Radio operations --------------------------------------------------------------------

void MainWindow::createRadioOperations() {
  // A link factory in the options takes precedence over RfComm. If it returns no link, no radio
  // operations are made and radioState stays at RadioNotConnected.
  radioLink_ = options_.radioLink ? options_.radioLink() : std::make_unique<RfComm>(clock_, nullptr, prompt_);
  if (!radioLink_) return;
  // These callbacks let the radio page view reach the window without depending on the whole class.
  RadioPageView::Window window;
  window.showRadioPage = [this] { showRadioPage(); };
  window.updateControls = [this] { UpdateControls(); };
  window.freeAllDynamicVariable = [this](bool askUser, bool destroy) {
    return FreeAllDynamicVariable(askUser, destroy);
  };
  window.confirmRadioDataLoss = [this] { return ::confirmRadioDataLoss(book_, *prompt_); };
  window.showLoggerList = [this](bool warnIfEmpty) { ShowLoggerList(warnIfEmpty); };
  window.showRadioData = [this] { ShowRadioData(); };
  // The radio link text is kept so that showLinkStatus can restore it whenever the radio tab
  // becomes current again.
  window.setLinkStatus = [this](const QString& text) {
    radioPanelText_ = text;
    showLinkStatus();
  };
  // The view is built first because the operations take it; binding the view to the operations
  // afterwards closes the cycle between them.
  radioView_ = std::make_unique<RadioPageView>(*radioPage_, *actions_, statusPanels_[1], window);
  radioOps_ = std::make_unique<RadioOperations>(*radioLink_, *radioView_, *prompt_, clock_, book_, loggerRows_);
  radioView_->bind(*radioOps_);
}
