/*
 * Runs the main window's USB connection: it connects to a logger the data module finds, then reads
 * header, configuration, time adjustment, firmware version and data structure one command at a
 * time, keeping the USB state the action table reads. Each completion reaches commandDone, which
 * dispatches on the echoed code to handlers_. A chain handler decodes its answer and sends the
 * next command only in PSUsbInit or PSUsbReadSettings. Failures go first to per-code failure
 * handlers, then to the time-out or wrong-report paths, which resend read commands during the
 * chain and otherwise return to PSUsbReady.
 */
#include "usb/UsbConnectionController.h"

#include "base/Clock.h"
#include "base/DateTimeValue.h"
#include "base/Logging.h"
#include "usb/HidDataModule.h"
#include "usb/LoggerHidDevice.h"
#include "usb/UsbAnswerDecoder.h"
#include "usb/UsbCommands.h"
#include "usb/UsbHost.h"

namespace {

using Bar = UsbViewInterface::Bar;
using Page = UsbViewInterface::Page;

const QString kNoLoggerFound = QStringLiteral("USB-логгер не найден: подключите его к компьютеру");

void log(const QString& line) {
  if (LoggingOn()) WriteLogLine(line);
}

// The five commands of the read chain; only these are resent after a time-out or a garbled answer.
bool isReadCommand(uint8_t code) {
  return code == CMD_GET_SW_VERSION || code == CMD_GET_TIME_ADJUSTMENT || code == CMD_GET_DATA_STRUCT ||
         code == CMD_GET_HEADER || code == CMD_GET_CONFIG;
}

QString verdictLine(UsbVerdict v) {
  switch (v) {
    case UsbVerdict::Sent:
      return QStringLiteral("Статус: отправлена");
    case UsbVerdict::Acknowledged:
      return QStringLiteral("Статус: получено подтверждение приёма");
    case UsbVerdict::Done:
      return QStringLiteral("Статус: выполнена");
    case UsbVerdict::Failed:
      return QStringLiteral("Статус: ошибка");
  }
  return QString();
}

}  // namespace

UsbConnectionController::UsbConnectionController(HidDataModule& module, UsbViewInterface& view, UsbHost& host,
                                                 UserPrompt& prompt, Clock& clock,
                                                 std::unique_ptr<UsbTimer> progressTimer, QObject* parent)
    : QObject(parent),
      module_(module),
      view_(view),
      host_(host),
      prompt_(prompt),
      clock_(clock),
      progress_(std::move(progressTimer)) {
  // Without a supplied timer a QtUsbTimer is made. It ticks once a second to step both progress
  // bars.
  if (!progress_) progress_ = std::make_unique<QtUsbTimer>(false);
  progress_->setInterval(1000);
  progress_->onTimeout = [this] { progressTick(); };
  // Completion, arrival and unplugging all come from the data module; unplugging the current
  // device runs the same path as the Disconnect action.
  connect(&module_, &HidDataModule::usbCommandDone, this, &UsbConnectionController::commandDone);
  connect(&module_, &HidDataModule::usbDeviceArrived, this, &UsbConnectionController::deviceArrived);
  connect(&module_, &HidDataModule::currentDeviceUnplugged, this, &UsbConnectionController::ActionUsbDisconnectExecute);

  const auto trace = [this](const QString& line) { usbLog(line); };
  // A handler returns false to keep handleCommand from dumping the data buffer after it. wrongSize
  // always returns false, so a refused answer is not dumped.
  handlers_[CMD_GET_HEADER] = [this, trace](LoggerHidDevice& dev) {
    // A wrong-sized header is not decoded; wrongSize resends the request while the chain is
    // running.
    if (!UsbAnswerDecoder::headerSizeAccepted(dev)) return wrongSize(CMD_GET_HEADER);
    const UsbAnswerChecks failed = UsbAnswerDecoder::decodeHeader(dev, trace);
    tellChecks(failed);
    return afterHeader();
  };
  // The configuration is decoded even when its checks fail. The failures are only reported, and
  // the chain goes on to the time adjustment.
  handlers_[CMD_GET_CONFIG] = [this, trace](LoggerHidDevice& dev) {
    if (!UsbAnswerDecoder::configSizeAccepted(dev)) return wrongSize(CMD_GET_CONFIG);
    const UsbAnswerChecks failed = UsbAnswerDecoder::decodeConfig(dev, trace);
    tellChecks(failed);
    chainStep(CMD_GET_TIME_ADJUSTMENT, QStringLiteral("Ошибка чтения коррекции времени!"));
    return true;
  };
  handlers_[CMD_GET_TIME_ADJUSTMENT] = [this, trace](LoggerHidDevice& dev) {
    UsbAnswerDecoder::decodeTimeAdjustment(dev, trace);
    chainStep(CMD_GET_SW_VERSION, QStringLiteral("Ошибка чтения версии микропрограммы!"));
    return true;
  };
  handlers_[CMD_GET_SW_VERSION] = [this, trace](LoggerHidDevice& dev) {
    UsbAnswerDecoder::decodeSwVersion(dev, trace);
    chainStep(CMD_GET_DATA_STRUCT, QStringLiteral("Ошибка чтения информации о структуре данных!"));
    return true;
  };
  // The data structure is the last step of the chain; chainDone moves the state to PSUsbReady.
  handlers_[CMD_GET_DATA_STRUCT] = [this, trace](LoggerHidDevice& dev) {
    UsbAnswerDecoder::decodeDataStruct(dev, trace);
    chainDone();
    return true;
  };
  handlers_[CMD_REBOOT_NOTICE] = [this](LoggerHidDevice& dev) {
    // A reboot notice with status 0x55 while the state is below PSUsbReady restarts the chain from
    // the configuration. In other states it is ignored.
    if (dev.statusByte() == USB_STATUS_DONE && state_ < PSUsbReady) {
      usbLog(QStringLiteral("Logger just rebooted and sent \"EE 55\". Resending CMD_GET_CONFIG"));
      if (!send(CMD_GET_CONFIG)) tellError(QStringLiteral("Ошибка чтения конфигурации!"));
    }
    return true;
  };
}

// The callback captures this, so it is cleared before the members are destroyed.
UsbConnectionController::~UsbConnectionController() { progress_->onTimeout = nullptr; }

void UsbConnectionController::setCompletionHandler(uint8_t code, CompletionHandler handler) {
  // Replaces any handler for the code, including the chain handlers the constructor installed.
  handlers_[code] = std::move(handler);
}

void UsbConnectionController::setFailureHandler(uint8_t code, FailureHandler handler) {
  failureHandlers_[code] = std::move(handler);
}

void UsbConnectionController::addDisconnectHandler(DisconnectHandler handler) {
  // Handlers run in the order they were added, and each is given the state that was ended.
  disconnectHandlers_.push_back(std::move(handler));
}

QString UsbConnectionController::stampedNow(const QString& text) const {
  return DateTimeValue::traceStamp(clock_.now()) + QStringLiteral(": ") + text;
}

void UsbConnectionController::tell(UserPrompt::Kind kind, const QString& text) {
  // While a completion is being handled, boxes are queued in held_ and commandDone shows them
  // afterwards; otherwise they show at once.
  if (handling_)
    held_.push_back({kind, text});
  else
    prompt_.show(kind, UserPrompt::kCaption, text);
}

QString UsbConnectionController::checkText(UsbAnswerCheck check) {
  switch (check) {
    case UsbAnswerCheck::SMark:
      return kBadSMark;
    case UsbAnswerCheck::Crc:
      return kBadCrc;
    case UsbAnswerCheck::LoggerId:
      return kIdMismatch;
    case UsbAnswerCheck::NoDate:
      return QStringLiteral("Invalid measurement time");
  }
  return QString();
}

void UsbConnectionController::tellChecks(const UsbAnswerChecks& failed) {
  for (const UsbAnswerCheck check : failed) tellError(checkText(check));
}

LoggerHidDevice* UsbConnectionController::connectedDevice() const {
  LoggerHidDevice* dev = module_.currentDevice();
  // A current device whose hidDevice is null does not count as connected.
  return dev && dev->hidDevice ? dev : nullptr;
}

bool UsbConnectionController::send(uint8_t code, const QByteArray& payload) {
  return module_.RunCommand(code, payload);
}

bool UsbConnectionController::actionEnabled(UsbAction action) const {
  const LoggerHidDevice* dev = module_.currentDevice();
  // With no current device the GSM module is taken as present, so the GSM actions follow the state
  // alone.
  return UsbActionEnabled(state_, action, !dev || dev->gsmModule != 0);
}

void UsbConnectionController::stopProgress() { progress_->stop(); }

void UsbConnectionController::hideBar(Bar bar) {
  view_.setProgressPosition(bar, 0);
  view_.setProgressVisible(bar, false);
}

void UsbConnectionController::toUsbPageFromRadio() {
  if (view_.activePage() == Page::Radio) view_.showPage(Page::Usb);
}

// ---- connect and disconnect ----

void UsbConnectionController::connectByUser() {
  // ActionUsbConnectExecute sets this flag when it finds no logger. Only a user's connect turns it
  // into a box; a connect on arrival only sets the status text.
  noLoggerFound_ = false;
  ActionUsbConnectExecute();
  if (noLoggerFound_) tell(UserPrompt::Kind::Information, kNoLoggerFound + QLatin1Char('.'));
}

void UsbConnectionController::ActionUsbConnectExecute() {
  noLoggerFound_ = false;
  // Connecting starts only from PSUsbNotConnected or PSUsbFileData.
  if (state_ != PSUsbNotConnected && state_ != PSUsbFileData) {
    tellWarning(QStringLiteral("Подключение к логгеру по USB уже установлено!"));
    return;
  }
  // Asked first, cleared only once a logger is there: a Connect that finds none (or one that
  // cannot be opened) leaves the records of the last logger as they were.
  if (!host_.confirmUsbDataLoss()) return;
  if (!module_.SearchDevices()) {
    // Said where it does not get in the way: the start-up connect comes here too.
    view_.setUsbStatusText(kNoLoggerFound);
    usbLog(kNoLoggerFound);
    noLoggerFound_ = true;
    host_.UpdateControls();
    return;
  }
  clearSettingsResult();
  if (const LoggerHidDevice* dev = connectedDevice()) {
    const HidDeviceInfo& info = dev->hidDevice->info();
    usbLog(QStringLiteral("Connected to %1:%2 SN: %3").arg(info.vendorId).arg(info.productId).arg(info.serialNumber));
  }
  view_.setUsbStatusText(QString());
  // SearchDevices succeeding does not by itself leave an open current device; without one the
  // connect ends here and the state is unchanged.
  if (!connectedDevice()) {
    tellPlain(QStringLiteral("Соединение с прибором не установлено!"));
    host_.UpdateControls();
    return;
  }
  // The previous logger's data is cleared only now, once a device is open.
  host_.ClearUsbData(false, true);
  usbLog(QStringLiteral("RunCommand(CMD_GET_HEADER)"));
  // The state becomes PSUsbInit only after the header request is sent; if the send fails, it stays
  // where it was.
  if (send(CMD_GET_HEADER)) {
    state_ = PSUsbInit;
    toUsbPageFromRadio();
    host_.UpdateControls();
  } else {
    tellPlain(QStringLiteral("Ошибка при чтении описания логгера!"));
  }
}

void UsbConnectionController::ActionUsbDisconnectExecute() {
  // The table disables Disconnect in PSUsbNotConnected and PSUsbFileData, so a second Disconnect,
  // or an unplug after one, does nothing.
  if (!UsbActionEnabled(state_, UsbAction::Disconnect)) return;
  // Captured before the reset so that the disconnect handlers can tell what was cut off.
  const uint8_t ended = state_;
  module_.setCurrentDevice(nullptr);  // a command still pending is abandoned
  state_ = PSUsbNotConnected;
  // A task cut off by Disconnect never completes: its progress display goes with it.
  stopProgress();
  hideBar(Bar::Usb);
  hideBar(Bar::Settings);
  for (const DisconnectHandler& handler : disconnectHandlers_) handler(ended);
  view_.showPage(Page::Usb);
  host_.UpdateControls();
}

void UsbConnectionController::deviceArrived() {
  // A logger plugged in while nothing is connected is connected automatically, through the same
  // checks, including confirmUsbDataLoss.
  if (state_ == PSUsbNotConnected || state_ == PSUsbFileData) ActionUsbConnectExecute();
}

// ---- the read chain ----

bool UsbConnectionController::afterHeader() {
  // Below PSUsbReady the header belongs to a first connect, and PSUsbReadSettings means a re-read;
  // in any other state the header is decoded and nothing more is sent.
  if (state_ < PSUsbReady) {
    usbLog(QStringLiteral("UsbState: PSUsbNotConnected -> PSUsbInit"));
    // Only PSUsbNotConnected is raised to PSUsbInit; PSUsbInit stays as it is.
    if (state_ == PSUsbNotConnected) state_ = PSUsbInit;
    usbLog(QStringLiteral("RunCommand(CMD_GET_CONFIG)"));
    if (!send(CMD_GET_CONFIG)) tellError(QStringLiteral("Ошибка чтения конфигурации!"));
  } else if (state_ == PSUsbReadSettings) {
    usbLog(QStringLiteral("UsbState = PSUsbReadSettings"));
    usbLog(QStringLiteral("RunCommand(CMD_GET_CONFIG)"));
    if (!send(CMD_GET_CONFIG)) tellError(QStringLiteral("Ошибка чтения конфигурации!"));
  }
  host_.UpdateControls();
  return true;
}

void UsbConnectionController::chainStep(uint8_t next, const QString& errorBox) {
  // Outside the chain the answer is decoded but the chain does not go on; only the controls are
  // refreshed.
  if (state_ == PSUsbInit || state_ == PSUsbReadSettings) {
    usbLog(QStringLiteral("RunCommand(") + UsbCommandName(next) + QLatin1Char(')'));
    if (!send(next)) tellError(errorBox);
  } else {
    host_.UpdateControls();
  }
}

void UsbConnectionController::chainDone() {
  // Only a running chain ends in PSUsbReady. An answer in any other state changes nothing but the
  // controls.
  if (state_ == PSUsbInit || state_ == PSUsbReadSettings) {
    state_ = PSUsbReady;
    stopProgress();
    hideBar(Bar::Usb);
    hideBar(Bar::Settings);
    view_.setExecutionTitle(Bar::Usb, QString());
    view_.setExecutionTitle(Bar::Settings, QString());
    toUsbPageFromRadio();
  }
  host_.UpdateControls();
}

bool UsbConnectionController::wrongSize(uint8_t code) {
  // Outside the chain nothing is resent. Returning false, here and below, keeps the refused buffer
  // from being dumped.
  if (state_ != PSUsbInit && state_ != PSUsbReadSettings) {
    host_.UpdateControls();
    return false;
  }
  // handleCommand has just checked that the current device exists.
  const LoggerHidDevice& dev = *module_.currentDevice();
  const QString got = QString::number(dev.dataLen);
  const QString want = QString::number(dev.answerLength());
  const bool header = code == CMD_GET_HEADER;
  const QString name = header ? QStringLiteral("CMD_GET_HEADER") : QStringLiteral("CMD_GET_CONFIG");
  const QString resend = (header ? QStringLiteral("Resending last command CMD_GET_HEADER (wrong data size) ")
                                 : QStringLiteral("Resending last command (wrong data size) ")) +
                         Hex2(code);
  // The caption and the log file get the sizes only when logging is on; the USB trace always gets
  // the resend line.
  if (LoggingOn()) {
    view_.setWindowCaption(name + QStringLiteral(" WRONG SIZE: ") + got + QStringLiteral(" Must be ") + want);
    WriteLogLine(QStringLiteral("!!!") + name + QStringLiteral(" WRONG SIZE!!! ") + got + QStringLiteral(" Must be ") +
                 want + QStringLiteral("\r\n") + resend);
  }
  usbLog(resend);
  if (!send(code)) tellError(QStringLiteral("Ошибка чтения конфигурации!"));
  return false;
}

void UsbConnectionController::UsbReadSettings() {
  if (state_ != PSUsbReady) return;
  // The state is set before sending, because the chain handlers go on only in PSUsbInit or
  // PSUsbReadSettings.
  state_ = PSUsbReadSettings;
  usbLog(QStringLiteral("RunCommand(CMD_GET_HEADER)"));
  // ReadSettings is switched off in the view directly while the re-read runs.
  if (send(CMD_GET_HEADER))
    view_.setActionEnabled(UsbAction::ReadSettings, false);
  else
    tellError(QStringLiteral("Ошибка чтения метаданных!"));
}

void UsbConnectionController::ActionUsbReadSettingsExecute() {
  if (state_ != PSUsbReady) {
    tellWarning(kNotReady);
    return;
  }
  view_.showPage(Page::Settings);
  clearSettingsResult();
  UsbReadSettings();
}

// ---- completion ----

void UsbConnectionController::commandDone() {
  // While handling_ is set, tell holds every box instead of showing it.
  handling_ = true;
  handleCommand();
  handling_ = false;
  // The device is no longer in use: a box's nested event loop may now rebuild the device
  // list. A command finished inside it holds and shows its own boxes.
  std::vector<HeldBox> boxes;
  // Swapping empties held_ before any box is shown.
  boxes.swap(held_);
  for (const HeldBox& box : boxes) prompt_.show(box.kind, UserPrompt::kCaption, box.text);
}

void UsbConnectionController::handleCommand() {
  LoggerHidDevice* dev = connectedDevice();
  // A completion that arrives after Disconnect finds no device and is dropped.
  if (!dev) return;
  radioLog(verdictLine(dev->verdict));
  if (dev->verdict == UsbVerdict::Failed) {
    radioLog(dev->errorText);
    // A time-out is told apart from other failures only by the error text the module set.
    const bool timeout = dev->errorText.contains(QStringLiteral("Истёк таймаут ожидания"));
    const auto own = failureHandlers_.find(dev->pendingCode);
    // A failure handler for the pending code runs first. If it returns true it has dealt with the
    // failure, and the default paths are skipped.
    if (own != failureHandlers_.end() && own->second(*dev, timeout)) return;
    if (timeout)
      handleTimeout(*dev);
    else
      handleWrongReport(*dev);
    return;
  }
  radioLog(QStringLiteral("Время посылки команды: ") + DateTimeValue::traceStamp(dev->sendTime));
  if (InAcknowledgementSet(dev->pendingCode))
    radioLog(QStringLiteral("Время получения подтверждения команды: ") + DateTimeValue::traceStamp(dev->ackTime));
  radioLog(QStringLiteral("Время завершения выполнения команды: ") + DateTimeValue::traceStamp(dev->doneTime));
  bool goOn = true;
  if (dev->cmdPacketLen > 0) {
    radioLog(stampedNow(QStringLiteral("Incoming cmd:")));
    radioLog(UsbHexDump(dev->cmdPacket.data(), dev->cmdPacketLen));
    // Dispatch is on the echoed code in the Cmd packet, not on pendingCode, so a reboot notice
    // reaches its own handler.
    const auto it = handlers_.find(dev->cmdPacket[0]);
    if (it != handlers_.end()) goOn = it->second(*dev);
  }
  // The handler may have sent the next command, which empties the buffers.
  if (goOn && dev->dataLen > 0) {
    radioLog(stampedNow(QStringLiteral("Incoming data:")));
    radioLog(UsbHexDump(dev->data.data(), dev->dataLen));
  }
}

void UsbConnectionController::handleTimeout(LoggerHidDevice& dev) {
  const uint8_t code = dev.pendingCode;
  // A read command that times out outside the chain is dropped without a box; any other command's
  // time-out returns to PSUsbReady with a box.
  if (isReadCommand(code)) {
    // Connecting or re-reading: the read commands are resent until the logger answers.
    if (state_ == PSUsbInit || state_ == PSUsbReadSettings) {
      log(QStringLiteral("Resending last command (timeout) CmdCode=0x") + Hex2(code));
      usbLog(QStringLiteral("Resending last command CmdCode=0x") + Hex2(code));
      if (!send(code)) tellError(QStringLiteral("Ошибка повторной отправки команды!"));
    }
    return;
  }
  log(QStringLiteral("Timeout! CmdCode=0x") + Hex2(code));
  abortToReady(kTimeoutBox);
}

void UsbConnectionController::abortToReady(const QString& box) {
  // Back to PSUsbReady before the box: the box runs a nested event loop in which the
  // logger may be pulled out, and the Disconnect that follows must stand.
  stopProgress();
  view_.setProgressStatus(Bar::Usb, QString());
  view_.setExecutionTitle(Bar::Usb, QString());
  hideBar(Bar::Usb);
  hideBar(Bar::Settings);
  // Set after the displays are cleared and before tellError, whether that box is shown now or held
  // by commandDone.
  state_ = PSUsbReady;
  host_.UpdateControls();
  tellError(box);
}

void UsbConnectionController::handleWrongReport(LoggerHidDevice& dev) {
  // With no Cmd packet the echoed code is taken as 0, which matches none of the cases below.
  const uint8_t echoed = dev.cmdPacketLen > 0 ? dev.cmdPacket[0] : 0;
  if (echoed == CMD_REBOOT_NOTICE && dev.cmdPacketLen > 1 && dev.statusByte() == USB_STATUS_DONE) {
    // The logger restarted in the middle of the read chain: the command it was answering
    // is lost, so it is asked again (the chain would otherwise wait for ever).
    if (state_ == PSUsbInit || state_ == PSUsbReadSettings) {
      // If the pending command was not a read command, the chain restarts from the configuration.
      const uint8_t code = isReadCommand(dev.pendingCode) ? dev.pendingCode : CMD_GET_CONFIG;
      usbLog(QStringLiteral("Logger just rebooted and sent \"EE 55\". Resending ") + UsbCommandName(code));
      if (!send(code)) tellError(QStringLiteral("Ошибка чтения конфигурации!"));
    }
    return;
  }
  // A garbled answer in the read chain is asked for again, as a wrong-sized or a missing one
  // is: nothing else would move the chain on, and connecting would stall until Disconnect.
  if ((state_ == PSUsbInit || state_ == PSUsbReadSettings) && isReadCommand(dev.pendingCode)) {
    log(QStringLiteral("Resending last command (wrong answer) CmdCode=0x") + Hex2(dev.pendingCode));
    usbLog(QStringLiteral("Resending last command (wrong answer) CmdCode=0x") + Hex2(dev.pendingCode));
    if (!send(dev.pendingCode)) tellError(QStringLiteral("Ошибка повторной отправки команды!"));
    return;
  }
  // A wrong echo or status byte ends a task or a download: nothing else will complete it.
  if (UsbStateBusy(state_) || state_ == PSUsbDownloadData) {
    log(QStringLiteral("Wrong answer! CmdCode=0x") + Hex2(dev.pendingCode));
    abortToReady(kWrongAnswerBox);
  }
}

void UsbConnectionController::progressTick() {
  // Both bars are stepped on every tick, whether or not they are visible.
  view_.stepProgress(Bar::Usb);
  view_.stepProgress(Bar::Settings);
}
