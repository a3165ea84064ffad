/*
 * Drives the USB loggers over a HidBackend: finds and opens them, keeps one current device, writes
 * each command as output reports and collects its answers into that device's buffers. A command
 * moves from Sent through Acknowledged to Done or Failed as judgeUsbReport rules on each input
 * report. One timer watches it, first for timeout1 and, once acknowledged, for timeout2. Ends by
 * report or time-out are announced through a queued usbCommandDone, a failed write by RunCommand
 * returning false. SearchDevices or adoptImage must set a current device first, and each new
 * command overwrites the state of the one before.
 */
#include "usb/HidDataModule.h"

#include <QMetaObject>

#include <algorithm>

#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/DateTimeValue.h"
#include "base/Logging.h"
#include "usb/UsbCommands.h"
#include "usb/UsbCompletionRule.h"
#include "usb/UsbViewInterface.h"

namespace {

// Texts put in errorText for a failed write, a missing acknowledgement and a missing answer.
const QString kWriteError = QStringLiteral("Ошибка при отправке команды в устройство");
const QString kAckTimeout = QStringLiteral("Истёк таймаут ожидания подтверждения приёма команды");
const QString kAnswerTimeout = QStringLiteral("Истёк таймаут ожидания ответа");

/// Report buffer size: the loggers' 65 bytes, or the device's longer output report.
constexpr int kReportSize = 65;

// Writes only while logging is on, so callers need not check.
void log(const QString& line) {
  if (LoggingOn()) WriteLogLine(line);
}

}  // namespace

// Each byte becomes two hex digits and a space: bytes 01 AB give "01 AB ".
QString UsbHexDump(const uint8_t* data, int count) {
  QString s;
  s.reserve(count * 3);
  for (int i = 0; i < count; ++i) s += Hex2(data[i]) + QLatin1Char(' ');
  return s;
}

// Without an injected timer a QtUsbTimer is made; every expiry runs commandTimedOut. watch starts
// arrival and unplug notices for the loggers' identifiers only.
HidDataModule::HidDataModule(HidBackend& backend, Clock& clock, std::unique_ptr<UsbTimer> timer, QObject* parent)
    : QObject(parent), backend_(backend), clock_(clock), timer_(std::move(timer)) {
  if (!timer_) timer_ = std::make_unique<QtUsbTimer>(true);
  timer_->onTimeout = [this] { commandTimedOut(); };
  connect(&backend_, &HidBackend::inputReport, this, &HidDataModule::onInputReport);
  connect(&backend_, &HidBackend::deviceArrived, this, &HidDataModule::onDeviceArrived);
  connect(&backend_, &HidBackend::deviceUnplugged, this, &HidDataModule::onDeviceUnplugged);
  connect(&backend_, &HidBackend::deviceSetChanged, this, &HidDataModule::onDeviceSetChanged);
  connect(&backend_, &HidBackend::writeFailed, this, &HidDataModule::onWriteFailed);
  backend_.watch(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID);
}

// The timer callback and current_ are cut first, so nothing reaches a device while devices_ is
// emptied.
HidDataModule::~HidDataModule() {
  timer_->onTimeout = nullptr;
  current_ = nullptr;
  // Hands every HID device back before the backend may go.
  devices_.clear();
}

void HidDataModule::radioLog(const QString& line) {
  if (view_) view_->addRadioLogLine(line);
}

void HidDataModule::usbLog(const QString& line) {
  if (view_) view_->addUsbLogLine(line);
}

QString HidDataModule::stampNow() const { return DateTimeValue::traceStamp(clock_.now()); }

bool HidDataModule::SearchDevices() {
  // current_ points into devices_ unless it is the adopted image, so it is cleared before the list
  // is emptied; an adopted image stays current.
  if (current_ && current_ != adopted_.get()) setCurrentDevice(nullptr);
  // Old entries go before the new ones are opened, so a logger still present is reopened
  // after its old handle was closed.
  devices_.clear();
  for (const HidDeviceInfo& info : backend_.enumerate(USB_LOGGER_VENDOR_ID, USB_LOGGER_PRODUCT_ID)) {
    // Entries with other identifiers are skipped even when enumerate returns them.
    if (info.vendorId != USB_LOGGER_VENDOR_ID || info.productId != USB_LOGGER_PRODUCT_ID) continue;
    // A logger that cannot be opened (no access rights, held by another program) is passed
    // over, but said so: a logger plugged in and silently ignored looks like a broken one.
    std::unique_ptr<HidDevice> handle = backend_.open(info);
    if (!handle) {
      reportOpenFailure(info);
      continue;
    }
    auto device = std::make_unique<LoggerHidDevice>();
    device->hidDevice = std::move(handle);
    devices_.push_back(std::move(device));
  }
  // The first opened logger becomes current; with none opened the result is false, and an adopted
  // image, if any, remains current.
  if (devices_.empty()) return false;
  setCurrentDevice(devices_.front().get());
  return true;
}

void HidDataModule::reportOpenFailure(const HidDeviceInfo& info) {
  QString reason = backend_.lastOpenError();
  if (reason.isEmpty()) reason = QStringLiteral("не удалось открыть");
  const QString text = QStringLiteral("USB-логгер %1 (SN %2): %3").arg(info.path, info.serialNumber, reason);
  usbLog(text);
  log(text);
  if (view_) view_->setUsbStatusText(text);
}

void HidDataModule::setCurrentDevice(LoggerHidDevice* device) {
  // Switching device stops the running supervision, so one device's time-out never fails another's
  // command; setting the same device keeps it running.
  if (device != current_) timer_->stop();
  current_ = device;
}

LoggerHidDevice* HidDataModule::adoptImage(std::unique_ptr<LoggerHidDevice> image) {
  // current_ is cleared and the timer stopped before the old adopted image is destroyed; the
  // module then owns the new one and makes it current.
  setCurrentDevice(nullptr);
  adopted_ = std::move(image);
  setCurrentDevice(adopted_.get());
  return current_;
}

bool HidDataModule::RunCommand(uint8_t code, const QByteArray& payload) {
  return RunCommand(code, static_cast<int>(payload.size()), reinterpret_cast<const uint8_t*>(payload.constData()));
}

bool HidDataModule::RunCommand(uint8_t code, int n, const uint8_t* payload) {
  // Without a device or handle nothing changes. Otherwise the result fields are reset first, so an
  // unknown code or a failed write leaves the command Failed with pendingCode set to it.
  if (!current_ || !current_->hidDevice) return false;
  LoggerHidDevice& dev = *current_;
  const int reportLength = dev.hidDevice->outputReportLength();
  dev.cmdPacketLen = 0;
  dev.dataLen = 0;
  dev.verdict = UsbVerdict::Failed;
  dev.errorText.clear();
  dev.pendingCode = code;
  if (!FindUsbCommand(code)) return false;
  // A report must hold at least the ID and the code byte.
  if (reportLength < 2) {
    failWrite(dev);
    return false;
  }

  if (code == CMD_SET_GSM_CONFIG) {
    // Seven data reports of 63 payload bytes; the tail of the last one is zero.
    QByteArray texts(USB_GSM_CONFIG_SIZE + USB_DATA_REPORT_CHUNK, '\0');
    std::copy_n(payload, std::clamp(n, 0, USB_GSM_CONFIG_SIZE), texts.data());
    std::vector<uint8_t> report(static_cast<size_t>(std::max(kReportSize, reportLength)));
    // Each pass sends the chunk at USB_GSM_CONFIG_SIZE - remaining. With 428 bytes and 63-byte
    // chunks the offsets are 0, 63, …, 378: seven reports, the last carrying 50 text bytes and 13
    // zeros.
    for (int remaining = USB_GSM_CONFIG_SIZE; remaining > 0; remaining -= USB_DATA_REPORT_CHUNK) {
      std::fill(report.begin(), report.end(), 0);
      report[0] = USB_REPORT_DATA_OUT;
      std::copy_n(texts.constData() + (USB_GSM_CONFIG_SIZE - remaining), USB_DATA_REPORT_CHUNK, report.begin() + 1);
      const int written = dev.hidDevice->write(report.data(), reportLength);
      if (written != reportLength) {
        failWrite(dev);
        return false;
      }
      // Each data report restarts a 6 s watch until writeCommand replaces it with the command's
      // own time-outs.
      dev.timeout1 = 6000;
      dev.timeout2 = 6000;
      timer_->stop();
      log(QStringLiteral("WriteCmd: CMD_SET_GSM_CONFIG - data; timeout1=6000; timeout2=6000"));
      timer_->start(6000);
      log(QStringLiteral(" :: CMD_SET_GSM_CONFIG Sending: ") + UsbHexDump(report.data(), 64));
    }
    return writeCommand(dev, code, 0, nullptr, reportLength);
  }
  return writeCommand(dev, code, n, payload, reportLength);
}

bool HidDataModule::writeCommand(LoggerHidDevice& dev, uint8_t code, int n, const uint8_t* payload, int reportLength) {
  // The payload is cut to what fits after the ID and code bytes, 63 bytes in a 65-byte report.
  std::vector<uint8_t> report(static_cast<size_t>(std::max(kReportSize, reportLength)), 0);
  report[0] = USB_REPORT_CMD_OUT;
  report[1] = code;
  if (payload) std::copy_n(payload, std::clamp(n, 0, static_cast<int>(report.size()) - 2), report.begin() + 2);
  log(QStringLiteral(" :: WriteCmd ") + Hex2(code) + QStringLiteral(" Sending: ") + UsbHexDump(report.data(), 64));
  const int written = dev.hidDevice->write(report.data(), reportLength);
  if (written != reportLength) {
    failWrite(dev);
    return false;
  }
  // info is not null here: RunCommand returned early for an unknown code.
  const UsbCommandInfo* info = FindUsbCommand(code);
  // sendTime and Sent are set only after a full write, and timeout1 runs from then.
  dev.sendTime = clock_.now();
  dev.verdict = UsbVerdict::Sent;
  dev.timeout1 = info->timeout1Ms;
  dev.timeout2 = info->timeout2Ms;
  timer_->stop();
  log(QStringLiteral("WriteCmd: %1; timeout1=%2; timeout2=%3").arg(code).arg(dev.timeout1).arg(dev.timeout2));
  timer_->start(dev.timeout1);
  return true;
}

void HidDataModule::failWrite(LoggerHidDevice& dev) {
  // Nothing is supervised after a failed write: a timer left from the data reports of
  // CMD_SET_GSM_CONFIG (or an earlier command) would post a completion for it later.
  timer_->stop();
  dev.errorText = kWriteError;
  dev.verdict = UsbVerdict::Failed;
  dev.doneTime = clock_.now();
  radioLog(QStringLiteral("RunCommand: ") + dev.errorText);
  log(QStringLiteral("WriteCmd: ") + dev.errorText);
}

// Queued, so receivers of usbCommandDone run after the current report or time-out handler has
// returned.
void HidDataModule::postCommandDone() {
  QMetaObject::invokeMethod(this, &HidDataModule::usbCommandDone, Qt::QueuedConnection);
}

void HidDataModule::finish() {
  timer_->stop();
  postCommandDone();
}

void HidDataModule::restartWithTimeout2(LoggerHidDevice& dev) {
  // timeout2 is measured from the acknowledgement, not from the send.
  timer_->setInterval(dev.timeout2);
  timer_->stop();
  timer_->start();
}

void HidDataModule::onInputReport(const HidDeviceInfo& from, const QByteArray& report) {
  // Only reports from the current device count, matched by identifiers and serial number; an empty
  // report has no ID and is dropped.
  if (!current_ || !current_->hidDevice) return;
  if (from.vendorId != USB_LOGGER_VENDOR_ID || from.productId != USB_LOGGER_PRODUCT_ID) return;
  if (from.serialNumber != current_->hidDevice->info().serialNumber) return;
  if (report.isEmpty()) return;
  LoggerHidDevice& dev = *current_;
  const QDateTime received = clock_.now();
  const uint8_t id = static_cast<uint8_t>(report[0]);
  const auto* bytes = reinterpret_cast<const uint8_t*>(report.constData()) + 1;
  const int count = static_cast<int>(report.size()) - 1;

  // Bytes below 0x20 are left out of the text copy logged beside the hex dump.
  QByteArray printable;
  for (int i = 0; i < count; ++i)
    if (bytes[i] >= 0x20) printable += static_cast<char>(bytes[i]);
  if (id == USB_REPORT_CMD_IN) {
    // A Cmd packet replaces the previous one, cut to kCmdPacketSize; Data packets append to data
    // until its buffer is full.
    const int n = std::min(count, LoggerHidDevice::kCmdPacketSize);
    std::copy_n(bytes, n, dev.cmdPacket.begin());
    dev.cmdPacketLen = static_cast<uint16_t>(n);
  } else if (id == USB_REPORT_DATA_IN) {
    // An answer longer than the buffer is cut at its end: the rest is dropped, never written
    // past it.
    const int n = std::min(count, LoggerHidDevice::kDataBufferSize - dev.dataLen);
    std::copy_n(bytes, n, dev.data.begin() + dev.dataLen);
    dev.dataLen = static_cast<uint16_t>(dev.dataLen + n);
  }
  if (LoggingOn()) {
    log(QStringLiteral(" :: R ") + Hex2(id) + QStringLiteral("  ") + UsbHexDump(bytes, count));
    if (!printable.isEmpty()) log(QStringLiteral(" :: ") + Cp1251::decode(printable));
  }

  const UsbCommandInfo* info = FindUsbCommand(dev.pendingCode);
  // A code with no table entry is judged as class B.
  const UsbCompletionClass cls = info ? info->completionClass : UsbCompletionClass::B;
  const UsbCompletionStep step = judgeUsbReport(cls, dev.verdict, dev.pendingCode, report);
  switch (step) {
    case UsbCompletionStep::Acknowledge:
      dev.verdict = UsbVerdict::Acknowledged;
      dev.ackTime = received;
      restartWithTimeout2(dev);
      break;
    case UsbCompletionStep::Done:
      dev.verdict = UsbVerdict::Done;
      dev.doneTime = received;
      finish();
      break;
    case UsbCompletionStep::Fail:
    case UsbCompletionStep::FailTimerRunning:
      // A report that does not fit the command fails it with an empty error text, so a
      // time-out text of an earlier expiry is not taken for a second time-out.
      dev.verdict = UsbVerdict::Failed;
      dev.errorText.clear();
      // Fail stops the timer; FailTimerRunning posts the end but leaves the timer running, so a
      // later expiry still goes through commandTimedOut.
      if (step == UsbCompletionStep::Fail)
        finish();
      else
        postCommandDone();
      break;
  }
  // Class-A commands also log each step to the radio log with its arrival time.
  if (cls == UsbCompletionClass::A) {
    const QString stamp = DateTimeValue::traceStamp(received);
    switch (step) {
      case UsbCompletionStep::Acknowledge:
        radioLog(QStringLiteral("Data packet received at ") + stamp);
        break;
      case UsbCompletionStep::Done:
        radioLog(QStringLiteral("Cmd packet received at ") + stamp);
        break;
      case UsbCompletionStep::Fail:
      case UsbCompletionStep::FailTimerRunning:
        radioLog(QStringLiteral("Error packet received at ") + stamp);
        break;
    }
  }
}

void HidDataModule::commandTimedOut() {
  timer_->stop();
  if (!current_ || !current_->hidDevice) return;
  LoggerHidDevice& dev = *current_;
  // Sent gives the acknowledgement time-out for codes in the acknowledgement set and the answer
  // time-out otherwise; Acknowledged gives the answer time-out; any other verdict keeps the text
  // already there.
  if (dev.verdict == UsbVerdict::Sent)
    dev.errorText = InAcknowledgementSet(dev.pendingCode) ? kAckTimeout : kAnswerTimeout;
  else if (dev.verdict == UsbVerdict::Acknowledged)
    dev.errorText = kAnswerTimeout;
  const QDateTime now = clock_.now();
  dev.verdict = UsbVerdict::Failed;
  dev.doneTime = now;
  log(QStringLiteral(" :: TimerTimeoutTimer: ") + dev.errorText);
  radioLog(QStringLiteral("TimerTimeout: ") + DateTimeValue::traceStamp(now));
  radioLog(QStringLiteral("Интервал после отправки: ") + QString::number(dev.sendTime.msecsTo(now)));
  radioLog(QStringLiteral("Интервал после подтверждения: ") + QString::number(dev.ackTime.msecsTo(now)));
  // The command ends Failed whatever its verdict was, and its end is posted.
  postCommandDone();
}

void HidDataModule::onDeviceArrived(const HidDeviceInfo&) {
  // Arrival is announced, queued, only while no device is current; a logger arriving during a
  // session is left alone.
  if (!current_) QMetaObject::invokeMethod(this, &HidDataModule::usbDeviceArrived, Qt::QueuedConnection);
}

void HidDataModule::onDeviceUnplugged(const HidDeviceInfo& info) {
  usbLog(QStringLiteral("In function \"HidCtlDeviceUnplug\""));
  usbLog(QStringLiteral("--> VendorName = ") + info.vendorName + QStringLiteral("; ProductName = ") + info.productName +
         QStringLiteral("; SerialNumber = ") + info.serialNumber);
  // Only the current device's unplug, matched by path, raises currentDeviceUnplugged; others are
  // only logged.
  if (current_ && current_->hidDevice && current_->hidDevice->info().path == info.path) {
    emit currentDeviceUnplugged();
    if (view_) view_->setUsbStatusText(QStringLiteral("USB-логгер был отключен"));
  }
}

void HidDataModule::onWriteFailed(const HidDeviceInfo& info) {
  if (!current_ || !current_->hidDevice || current_->hidDevice->info().path != info.path) return;
  // The command's supervision runs on: the logger never got it, so its time-out ends it as
  // it ends any command the logger does not answer.
  radioLog(QStringLiteral("RunCommand: ") + kWriteError);
  log(QStringLiteral("WriteCmd: ") + kWriteError);
}

void HidDataModule::onDeviceSetChanged() { usbLog(QStringLiteral("In function \"HidCtlDeviceChange\"")); }
