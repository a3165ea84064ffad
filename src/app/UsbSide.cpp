/*
 * Builds and owns the main window's USB side. The constructor picks a simulated or a real HID
 * backend and wraps it in the data module. It then builds the view from the pages' widgets, and on
 * top of them the connection controller, the settings controller, the download, the tasks and the
 * summary grids. Most later objects take references to earlier ones, so construction and
 * destruction follow a fixed order. bindCommands hooks those objects to the window's commands.
 * refreshPages reads the controller's state and the module's current device to redraw the pages
 * and the USB graph lines.
 */
#include "app/UsbSide.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMainWindow>
#include <QTabWidget>

#include "app/LoggerSettingsPage.h"
#include "app/MainActions.h"
#include "app/RadioPage.h"
#include "app/UsbLoggerSummaryGrids.h"
#include "app/UsbPage.h"
#include "base/Clock.h"
#include "base/RegionalSettings.h"
#include "data/DataTableWidget.h"
#include "data/MeasurementBook.h"
#include "data/UsbFileHeader.h"
#include "graph/GraphLines.h"
#include "sim/UsbLoggerSimulator.h"
#include "usb/HidDataModule.h"
#include "usb/HidapiBackend.h"
#include "usb/SimulatedHidBackend.h"
#include "usb/UsbConnectionController.h"
#include "usb/UsbDownload.h"
#include "usb/UsbLoggerInfo.h"
#include "usb/UsbLoggerTasks.h"
#include "usb/UsbSettingsController.h"
#include "usb/UsbState.h"
#include "usb/UsbViewGui.h"

namespace {
// Milliseconds the simulated logger waits before each answer.
constexpr int kDemoAnswerDelayMs = 15;
}  // namespace

UsbSide::UsbSide(const Pages& pages, MainActions& actions, UsbHost& host, UserPrompt& prompt, Clock& clock,
                 MeasurementBook& book, bool simulate, const QString& simulateKind)
    : pages_(pages), actions_(actions), book_(book) {
  // kindFromName yields nothing for an unknown name, so an unknown simulateKind falls back to the
  // GsmRf logger rather than failing.
  if (simulate) {
    auto backend = std::make_unique<SimulatedHidBackend>();
    simulator_ = UsbLoggerSimulator::attachDemo(  // owned by the backend
        *backend, UsbLoggerSimulator::kindFromName(simulateKind).value_or(UsbSimKind::GsmRf));
    // Slow enough that a download's progress can be watched and cancelled.
    simulator_->setAnswerDelayMs(kDemoAnswerDelayMs);
    backend_ = std::move(backend);
  } else {
    backend_ = std::make_unique<HidapiBackend>();
  }
  // The backend must exist before this line, because the module keeps a reference to *backend_.
  module_ = std::make_unique<HidDataModule>(*backend_, clock);
  UsbViewGui::Widgets widgets;
  widgets.window = pages.window;
  widgets.radioLog = pages.radio->memo();
  widgets.usbLog = pages.usb->memo();
  widgets.usb = {pages.usb->executionBar(), pages.usb->executionLabel(), pages.usb->progressStatusLabel()};
  widgets.settings = {pages.settings->executionBar(), pages.settings->executionLabel(),
                      pages.settings->progressStatusLabel()};
  widgets.pages = pages.tabs;
  widgets.pageWidgets = {pages.radio, pages.usb, pages.settings};
  // The view reports abstract UsbActions; CommandOf maps each one to the window command whose
  // enabled state it sets.
  widgets.enableAction = [this](UsbAction a, bool on) { actions_.setEnabled(CommandOf(a), on); };
  // The label pointer is copied into the lambda, so the lambda does not depend on pages staying
  // alive.
  widgets.setUsbStatusText = [label = pages.statusLabel](const QString& text) { label->setText(text); };
  view_ = std::make_unique<UsbViewGui>(widgets);
  // The module receives the view's address only after both exist; the destructor relies on this
  // pairing.
  module_->setView(view_.get());
  controller_ = std::make_unique<UsbConnectionController>(*module_, *view_, host, prompt, clock);
  settingsController_ =
      std::make_unique<UsbSettingsController>(*module_, *controller_, *view_, *pages.settings, host, prompt);
  // The settings page is the connection's context object, so the connection ends when that page is
  // destroyed.
  QObject::connect(pages.settings, &LoggerSettingsPage::loggerTimeLeft, pages.settings,
                   [this](const QString& text) { settingsController_->loggerTimeEdited(text); });
  download_ = std::make_unique<UsbDownload>(*controller_, *module_, *view_, host, clock, book);
  tasks_ = std::make_unique<UsbLoggerTasks>(*controller_, *view_, host, prompt, clock);
  summary_ = std::make_unique<UsbLoggerSummaryGrids>(pages.settings->summaryGroup(), pages.settings->infoGrid(),
                                                     pages.settings->statusGrid());
}

// The members are reset explicitly so that each object goes before the objects it was given
// references to. In particular, module_ goes before view_. Default reverse-declaration destruction
// would destroy view_ while module_ still held its address. view_ and summary_ are destroyed
// afterwards by the implicit member destruction.
UsbSide::~UsbSide() {
  settingsController_.reset();
  tasks_.reset();
  download_.reset();
  controller_.reset();
  module_.reset();
  backend_.reset();
}

// files and deviceListDir are captured by reference, so both must outlive the bound actions.
// deviceListDir is read each time a config-file command runs, not when it is bound.
void UsbSide::bindCommands(FileChooser& files, const QString& deviceListDir) {
  MainActions& a = actions_;
  a.bind(Command::UsbDownloadData, [this] {
    UsbDownload::Request request;
    // The date range is read from the page when the command fires, not when it is bound, so the
    // latest edits are used.
    request.all = pages_.usb->allDataBox()->isChecked();
    request.from = pages_.usb->firstEdit()->dateTime();
    request.to = pages_.usb->lastEdit()->dateTime();
    download_->ActionUsbDownloadDataExecute(request);
  });
  a.bind(Command::UsbCancelDataLoading, [this] { download_->ActionUsbCancelDataLoadingExecute(); });
  UsbConnectionController* usb = controller_.get();
  a.bind(Command::UsbDisconnect, [usb] { usb->ActionUsbDisconnectExecute(); });
  a.bind(Command::UsbReadSettings, [usb] { usb->ActionUsbReadSettingsExecute(); });
  UsbLoggerTasks* tasks = tasks_.get();
  // Each command maps to a no-argument UsbLoggerTasks member function, so one loop binds all five.
  const std::pair<Command, void (UsbLoggerTasks::*)()> taskCommands[] = {
      {Command::UsbStartMeas, &UsbLoggerTasks::ActionUsbStartMeasExecute},
      {Command::UsbClearLoggerData, &UsbLoggerTasks::ActionUsbClearLoggerDataExecute},
      {Command::UsbStartGsmSending, &UsbLoggerTasks::ActionUsbStartGsmSendingExecute},
      {Command::UsbPcTimeSync, &UsbLoggerTasks::ActionUsbPcTimeSyncExecute},
      {Command::UsbGsmTimeSync, &UsbLoggerTasks::ActionUsbGsmTimeSyncExecute},
  };
  for (const auto& [command, execute] : taskCommands)
    a.bind(command, [tasks, execute = execute] { (tasks->*execute)(); });
  // The same command serves two callers. During connectAtStartup the flag selects
  // ActionUsbConnectExecute; a user's click goes to connectByUser.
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
         [settings, &files, &deviceListDir] { settings->ActionConfigFileSaveAsExecute(files, deviceListDir); });
  a.bind(Command::ConfigFileOpen,
         [settings, &files, &deviceListDir] { settings->ActionConfigFileOpenExecute(files, deviceListDir); });
}

// The flag is only true for the duration of trigger(), so the bound UsbConnect lambda sees it only
// on this call. bindCommands must already have run, or the trigger does nothing.
void UsbSide::connectAtStartup() {
  startupConnect_ = true;
  actions_.action(Command::UsbConnect)->trigger();
  startupConnect_ = false;
}

// Copies the file header's logger fields into a fresh device image with no HID device behind it.
// Ownership of the image passes to the module.
void UsbSide::showFileImage(const UsbFileHeader& header) {
  auto image = std::make_unique<LoggerHidDevice>();
  image->loggerId = header.loggerId;
  image->firmwareVersion = header.firmware;
  image->tkType = header.tkType;
  image->tkSerial = header.tkSerial;
  image->sensorCount = header.sensorCount;
  image->distances.assign(header.distances.begin(), header.distances.end());
  image->measPeriodHours = header.measurementPeriod;
  image->measCount = header.measurementCount;
  module_->adoptImage(std::move(image));
}

int UsbSide::state() const { return controller_->UsbState(); }

bool UsbSide::settingsPageAvailable() const { return settingsController_->settingsPageAvailable(); }

// The NotConnected, Init and FileData states are checked first. Every other state counts as
// connected and shows the logger id when the current device has a non-empty one.
QString UsbSide::linkText() const {
  const int usbState = state();
  if (usbState == PSUsbNotConnected) return QStringLiteral("USB: нет подключения");
  if (usbState == PSUsbInit) return QStringLiteral("USB: подключение...");
  if (usbState == PSUsbFileData) return QStringLiteral("USB: данные из файла");
  const LoggerHidDevice* device = module_->currentDevice();
  return device && !device->loggerId.isEmpty() ? QStringLiteral("USB: ") + device->loggerId
                                               : QStringLiteral("USB: подключен");
}

void UsbSide::refreshPages(GraphLines& lines) {
  UsbPage& page = *pages_.usb;
  page.enableDownloadRange(actions_.action(Command::UsbDownloadData)->isEnabled());
  // The settings page belongs to a connected logger, once it was filled from that logger.
  settingsController_->RefreshSettingsPage();
  pages_.tabs->setTabVisible(pages_.tabs->indexOf(pages_.settings), settingsController_->settingsPageAvailable());
  const int usbState = state();
  const LoggerHidDevice* device = module_->currentDevice();
  // Both flags require a current device, so the device->sensorCount read below is only reached
  // with device non-null.
  const bool ready = device && usbState == PSUsbReady;
  const bool fileData = device && usbState == PSUsbFileData;
  // While a task, a download or a settings read runs, the display keeps what it showed.
  const bool running = device && (UsbStateBusy(static_cast<uint8_t>(usbState)) || usbState == PSUsbReadSettings ||
                                  usbState == PSUsbDownloadData);
  if (ready) {
    const UsbLoggerInfo info = UsbLoggerInfo::fromImage(*device, RegionalSettings::locale());
    page.showLoggerInfo(info);
    summary_->show(info);
  } else if (fileData) {
    page.showFileRow(UsbLoggerInfo::fileRow(*device, book_.UsbSet.measurementCount(0, 0)));
  } else if (!running) {
    page.emptyLoggerInfo();
    summary_->clear();
    // With nothing received, the grid is filled with -1 so that no string is shown.
    if (book_.UsbReceivedCount == 0) page.table()->FillDataGrid(-1);
  }
  // Downloaded records whose logger has gone are still shown, graphed and saved.
  const bool keptRecords = !ready && !fileData && !running && book_.UsbReceivedCount > 0 && book_.UsbSet.hasData(0);
  // Zero sensors is passed when no source applies, alongside a false enable flag.
  const int sensors = ready || fileData ? device->sensorCount : keptRecords ? book_.UsbSet.sensorCount(0, 0) : 0;
  lines.BuildUsbGraphLines(book_.UsbSet, ready || fileData || keptRecords, sensors,
                           [&page] { page.table()->FillDataGrid(0); });
}
