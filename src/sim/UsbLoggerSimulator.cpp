/*
 * Plays a USB temperature-string logger on the simulated HID backend. Each command report that
 * outputReport receives is logged, may be hit by an injected fault, and goes to command. command
 * answers from image_ at once, either with Data packets then a Cmd packet through dataAnswer or
 * with a single echo. For tasks it sends an accepted echo and keeps the done echo and the task's
 * effect in held_ and heldAction_ until heldTimer_ runs releaseHeld. Every answer leaves through
 * emitReports, where the unplug, late and delayed faults act, and the static builders lay out the
 * answers byte by byte.
 */
#include "sim/UsbLoggerSimulator.h"

#include <QtMath>

#include <algorithm>

#include "base/Clock.h"
#include "base/Cp1251.h"
#include "base/Crc8.h"
#include "usb/UsbCommands.h"

namespace {

// Every report built here is this plus the report ID byte, 65 bytes in all.
constexpr int kPacket = 64;  ///< data bytes of one input report

// Writes v high byte first at at and at + 1, so 0x1234 gives 12 34; putLe16 below writes the same
// two bytes in the other order.
void putBe16(QByteArray& b, int at, uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v & 0xFF);
}
void putLe16(QByteArray& b, int at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
// The 32-bit forms: 0x12345678 becomes 78 56 34 12 here and 12 34 56 78 in putBe32.
void putLe32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putBe32(QByteArray& b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}
/// Answer order: day, month, year - 2000, hour, minute, second.
void putClock(QByteArray& b, int at, const QDateTime& t) {
  const QDate d = t.date();
  const QTime c = t.time();
  const int v[6] = {d.day(), d.month(), d.year() - 2000, c.hour(), c.minute(), c.second()};
  // Each value is masked to one byte, so year 2000 + y goes out as y.
  for (int i = 0; i < 6; ++i) b[at + i] = static_cast<char>(v[i] & 0xFF);
}
// Writes at most width bytes of the CP1251 encoding; a longer text is cut and a shorter one leaves
// the rest of the field untouched, which is zero in every buffer built in this file.
void putText(QByteArray& b, int at, int width, const QString& text) {
  const QByteArray bytes = Cp1251::encode(text);
  std::copy_n(bytes.constData(), std::min<int>(width, static_cast<int>(bytes.size())), b.data() + at);
}
// Callers pass a count that covers every byte up to and including the 'S' mark.
uint8_t crcOf(const QByteArray& b, int count) { return Crc8::compute(b.constData(), static_cast<size_t>(count)); }

/// The next multiple of period seconds after the start of the day of now.
QDateTime nextWakeup(const QDateTime& now, int periodSec) {
  // A period of zero or less returns now unchanged. With an 8-hour period (28800 s) at 13:05,
  // since is 47100, 47100 / 28800 = 1, and the wakeup is day + 2 × 28800 s, 16:00; at exactly
  // 16:00 it is the next slot, midnight.
  if (periodSec <= 0) return now;
  const QDateTime day(now.date(), QTime(0, 0));
  const qint64 since = day.secsTo(now);
  return day.addSecs((since / periodSec + 1) * periodSec);
}

}  // namespace

// The held timer is single-shot: each task or late answer starts it once, and its expiry hands
// what waits to releaseHeld.
UsbLoggerSimulator::UsbLoggerSimulator(SimulatedHidBackend& backend, Clock& clock, QObject* parent)
    : QObject(parent), backend_(backend), clock_(clock) {
  heldTimer_.setSingleShot(true);
  connect(&heldTimer_, &QTimer::timeout, this, &UsbLoggerSimulator::releaseHeld);
}

// Takes this peer off the backend when the simulator is destroyed.
UsbLoggerSimulator::~UsbLoggerSimulator() { backend_.unplug(this); }

HidDeviceInfo UsbLoggerSimulator::hidInfo() const {
  HidDeviceInfo info;
  info.vendorId = USB_LOGGER_VENDOR_ID;
  info.productId = USB_LOGGER_PRODUCT_ID;
  info.vendorName = QStringLiteral("Gradus");
  info.productName = QStringLiteral("Thermal string logger");
  info.serialNumber = serial_;
  return info;
}

void UsbLoggerSimulator::plug() { backend_.plug(this); }
// Pulling the logger out drops whatever waits: a running task's effect and its done echo never
// happen.
void UsbLoggerSimulator::unplug() {
  heldTimer_.stop();
  held_.clear();
  heldAction_ = nullptr;
  backend_.unplug(this);
}
bool UsbLoggerSimulator::plugged() const { return backend_.isPlugged(this); }

// Setting None clears the count, so pendingFault reports None; any other fault replaces the
// pending one with count fresh hits.
void UsbLoggerSimulator::injectFault(UsbSimFault fault, int count, uint8_t onlyCode) {
  fault_ = fault;
  faultCode_ = onlyCode;
  faultCount_ = fault == UsbSimFault::None ? 0 : count;
}

// A hit is spent only when the fault is the kind asked for, has hits left and, with onlyCode set,
// the command being handled has that code. Each spent hit lowers the count by one, and since one
// fault kind is held at a time, checks for every other kind return false.
bool UsbLoggerSimulator::takeFault(UsbSimFault fault) {
  if (faultCount_ <= 0 || fault_ != fault || (faultCode_ != 0 && faultCode_ != currentCode_)) return false;
  --faultCount_;
  return true;
}

namespace {
struct FaultName {
  UsbSimFault fault;
  const char* name;
};
constexpr FaultName kFaultNames[] = {
    {UsbSimFault::None, "none"},
    {UsbSimFault::NoAnswer, "no-answer"},
    {UsbSimFault::LateAcknowledgement, "late-ack"},
    {UsbSimFault::WrongEcho, "wrong-echo"},
    {UsbSimFault::WrongStatus, "wrong-status"},
    {UsbSimFault::WrongSizeHeader, "wrong-size-header"},
    {UsbSimFault::WrongSizeConfig, "wrong-size-config"},
    {UsbSimFault::WrongSizeRecord, "wrong-size-record"},
    {UsbSimFault::BadSMark, "bad-s-mark"},
    {UsbSimFault::BadCrc, "bad-crc"},
    {UsbSimFault::UnplugMidway, "unplug-midway"},
};
}  // namespace

// An unknown name maps to None, the same as "none".
UsbSimFault UsbLoggerSimulator::faultFromName(const QString& name) {
  for (const auto& f : kFaultNames)
    if (name == QLatin1String(f.name)) return f.fault;
  return UsbSimFault::None;
}

// A value missing from the table gives an empty string.
QString UsbLoggerSimulator::faultName(UsbSimFault fault) {
  for (const auto& f : kFaultNames)
    if (f.fault == fault) return QString::fromLatin1(f.name);
  return QString();
}

// The logger's clock is the workstation clock shifted by clockOffsetSec, so setting or syncing the
// time only changes that offset.
QDateTime UsbLoggerSimulator::loggerNow() const { return clock_.now().addSecs(image_.clockOffsetSec); }

// Data reports go to the GSM text buffer; other report IDs and command reports without a code byte
// are dropped unlogged. A command is logged and made current before faults are judged, so a
// NoAnswer command still shows in commandLog and a code-limited fault can match it.
void UsbLoggerSimulator::outputReport(const QByteArray& report) {
  if (report.isEmpty()) return;
  const uint8_t id = static_cast<uint8_t>(report[0]);
  if (id == USB_REPORT_DATA_OUT) {
    gsmDataReport(report);
    return;
  }
  if (id != USB_REPORT_CMD_OUT || report.size() < 2) return;
  const uint8_t code = static_cast<uint8_t>(report[1]);
  commands_.push_back(code);
  currentCode_ = code;
  if (takeFault(UsbSimFault::NoAnswer)) return;
  // Decided once per command; cmdReport reads it while the answer is built, and command clears it
  // afterwards.
  wrongEchoNow_ = takeFault(UsbSimFault::WrongEcho);
  // The payload starts after the report ID and the code byte.
  command(code, report.mid(2));
}

void UsbLoggerSimulator::gsmDataReport(const QByteArray& report) {
  // Each data report adds exactly one chunk: a short report is padded with zeros, a longer one
  // cut.
  QByteArray chunk = report.mid(1, USB_DATA_REPORT_CHUNK);
  chunk.resize(USB_DATA_REPORT_CHUNK, '\0');
  gsmBuffer_ += chunk;
  // The texts are the last seven data reports before CMD_SET_GSM_CONFIG: a stray report
  // ahead of them (left by a write that never reached its command) drops out here instead
  // of shifting every later text by 63 bytes.
  const qsizetype whole = static_cast<qsizetype>(kGsmDataReports) * USB_DATA_REPORT_CHUNK;
  if (gsmBuffer_.size() > whole) gsmBuffer_.remove(0, gsmBuffer_.size() - whole);
  // Counts every data report, trimmed or not, until CMD_SET_GSM_CONFIG resets it.
  ++dataReports_;
}

// Byte 0 is the report ID and byte 1 the echoed code, its lowest bit flipped under WrongEcho. Data
// answers then carry a little-endian 32-bit length at bytes 2 to 5, echoes one status byte at byte
// 2; the rest stays zero.
QByteArray UsbLoggerSimulator::cmdReport(uint8_t code, uint8_t second, bool lengthFollows, int32_t length) const {
  QByteArray r(1 + kPacket, '\0');
  r[0] = static_cast<char>(USB_REPORT_CMD_IN);
  r[1] = static_cast<char>(wrongEchoNow_ ? code ^ 0x01 : code);
  if (lengthFollows)
    putLe32(r, 2, static_cast<uint32_t>(length));
  else
    r[2] = static_cast<char>(second);
  return r;
}

// Faults are tried in this order, each spending at most one hit. Under UnplugMidway only the first
// report leaves before the unplug; under LateAcknowledgement every report waits in held_ for
// lateDelayMs_; otherwise a set answer delay sends them all together later, or they go out at
// once.
void UsbLoggerSimulator::emitReports(std::vector<QByteArray> reports) {
  if (takeFault(UsbSimFault::UnplugMidway)) {
    if (!reports.empty()) backend_.sendInputReport(this, reports.front());
    unplug();
    return;
  }
  if (takeFault(UsbSimFault::LateAcknowledgement)) {
    held_ = std::move(reports);
    heldTimer_.start(lateDelayMs_);
    return;
  }
  if (answerDelayMs_ > 0) {
    QTimer::singleShot(answerDelayMs_, this, [this, reports = std::move(reports)] {
      for (const QByteArray& r : reports) backend_.sendInputReport(this, r);
    });
    return;
  }
  for (const QByteArray& r : reports) backend_.sendInputReport(this, r);
}

// Arms acceptsReport; a count of 0 or less leaves every report accepted.
void UsbLoggerSimulator::failWrite(int count, uint8_t code) {
  writeFailCountdown_ = count;
  writeFailCode_ = code;
}

// Data reports and reports shorter than two bytes always pass. With failWrite(2), the first
// matching command report lowers the countdown to 1 and passes, the second lowers it to 0 and is
// refused, and later ones pass because the countdown is spent.
bool UsbLoggerSimulator::acceptsReport(const QByteArray& report) {
  if (writeFailCountdown_ <= 0 || report.size() < 2 || static_cast<uint8_t>(report[0]) != USB_REPORT_CMD_OUT)
    return true;
  if (writeFailCode_ != 0 && static_cast<uint8_t>(report[1]) != writeFailCode_) return true;
  return --writeFailCountdown_ != 0;
}

// The task's effect runs before its done echo goes out, so a client reacting to the echo sees the
// changed image. Both are taken out of the members before use, leaving them empty while the
// reports are sent.
void UsbLoggerSimulator::releaseHeld() {
  heldTimer_.stop();
  if (heldAction_) {
    auto action = std::move(heldAction_);
    heldAction_ = nullptr;
    action();
  }
  std::vector<QByteArray> reports = std::move(held_);
  held_.clear();
  for (const QByteArray& r : reports) backend_.sendInputReport(this, r);
}

// The announced length is always the full data size, even when the size fault drops the last Data
// packet. Packets are the size divided by 64, rounded up: a 496-byte configuration gives 8, the
// last carrying 48 bytes and 16 zeros; empty data gives none, only a Cmd packet announcing 0.
void UsbLoggerSimulator::dataAnswer(uint8_t code, const QByteArray& data, UsbSimFault sizeFault) {
  const int32_t length = static_cast<int32_t>(data.size());
  int packets = (static_cast<int>(data.size()) + kPacket - 1) / kPacket;
  if (takeFault(sizeFault) && packets > 0) --packets;
  std::vector<QByteArray> reports;
  for (int p = 0; p < packets; ++p) {
    QByteArray r(1 + kPacket, '\0');
    r[0] = static_cast<char>(USB_REPORT_DATA_IN);
    const QByteArray chunk = data.mid(p * kPacket, kPacket);
    std::copy(chunk.begin(), chunk.end(), r.begin() + 1);
    reports.push_back(r);
  }
  reports.push_back(cmdReport(code, 0, true, length));
  emitReports(std::move(reports));
}

void UsbLoggerSimulator::echo(uint8_t code, uint8_t second) { emitReports({cmdReport(code, second)}); }

// Under WrongStatus the accepted echo carries 0x33 only for class-D tasks, while the done echo
// carries it for every task. lateAck is read without spending the fault, because emitReports
// spends it while sending the accepted echo.
void UsbLoggerSimulator::task(uint8_t code, bool classD) {
  const uint8_t bad = 0x33;
  wrongStatusNow_ = takeFault(UsbSimFault::WrongStatus);
  const uint8_t accepted = wrongStatusNow_ && classD ? bad : USB_STATUS_ACCEPTED;
  const uint8_t done = wrongStatusNow_ ? bad : USB_STATUS_DONE;
  const bool lateAck =
      fault_ == UsbSimFault::LateAcknowledgement && faultCount_ > 0 && (faultCode_ == 0 || faultCode_ == code);
  const QByteArray completion = cmdReport(code, done);
  emitReports({cmdReport(code, accepted)});
  // An UnplugMidway hit in emitReports has pulled the logger out, so the task neither completes
  // nor takes effect.
  if (!plugged()) return;
  // The work itself happens when the task ends (or when the test releases it).
  heldAction_ = [this, code] {
    switch (code) {
      case CMD_START_TK_POLL:
        addMeasurement();
        break;
      case CMD_CLEAR_MEM:
        image_.records.clear();
        break;
      case CMD_SYNC_TIME:
        image_.clockOffsetSec = 0;
        break;
      case CMD_RESET_TO_DEFAULTS:
        resetToDefaults();
        break;
      default:
        break;
    }
  };
  // The late fault left the accepted echo in held_, so the done echo joins it and both leave after
  // lateDelayMs_ instead of taskDurationMs_.
  if (lateAck) {
    held_.push_back(completion);  // after the late acknowledgement, in order
    return;
  }
  // Otherwise the done echo alone waits for the task duration; even at the default 0 the timer
  // fires from the event loop, after this command has returned.
  held_ = {completion};
  heldTimer_.start(taskDurationMs_);
}

// byteAt reads zero past the end of the payload, so a short command still parses with its missing
// bytes as 0; le32 joins four of them little-endian.
void UsbLoggerSimulator::command(uint8_t code, const QByteArray& payload) {
  const auto byteAt = [&payload](int i) { return i < payload.size() ? static_cast<uint8_t>(payload[i]) : uint8_t{0}; };
  const auto le32 = [&](int at) {
    return static_cast<uint32_t>(byteAt(at)) | static_cast<uint32_t>(byteAt(at + 1)) << 8 |
           static_cast<uint32_t>(byteAt(at + 2)) << 16 | static_cast<uint32_t>(byteAt(at + 3)) << 24;
  };
  switch (code) {
    // The firmware text is cut or zero-padded to five bytes.
    case CMD_GET_SW_VERSION: {
      QByteArray v(5, '\0');
      putText(v, 0, 5, image_.firmware);
      dataAnswer(code, v, UsbSimFault::None);
      break;
    }
    case CMD_GET_TIME_ADJUSTMENT: {
      QByteArray v(4, '\0');
      putLe32(v, 0, static_cast<uint32_t>(image_.clockAdjust));
      dataAnswer(code, v, UsbSimFault::None);
      break;
    }
    case CMD_SET_TIME_ADJUSTMENT:
      image_.clockAdjust = static_cast<int32_t>(le32(0));
      echo(code);
      break;
    case CMD_GET_HEADER: {
      QByteArray h = headerAnswer(image_, loggerNow());
      // s indexes the 'S' mark after 15 header bytes and two bytes per distance. BadSMark writes
      // 'X' and recomputes the CRC over it, so only the mark is wrong; BadCrc XORs the CRC byte
      // with a nonzero value, so it always mismatches.
      const int s = 15 + 2 * static_cast<int>(image_.distances.size());
      if (takeFault(UsbSimFault::BadSMark)) {
        h[s] = 'X';
        h[s + 1] = static_cast<char>(crcOf(h, s + 1));
      } else if (takeFault(UsbSimFault::BadCrc)) {
        h[s + 1] = static_cast<char>(h[s + 1] ^ 0x5A);
      }
      dataAnswer(code, h, UsbSimFault::WrongSizeHeader);
      break;
    }
    case CMD_GET_CONFIG:
      dataAnswer(code, configAnswer(image_, loggerNow()), UsbSimFault::WrongSizeConfig);
      break;
    case CMD_GET_DATA_STRUCT:
      dataAnswer(code, dataStructAnswer(image_), UsbSimFault::None);
      break;
    case CMD_GET_DATA_RECORD: {
      // Record numbers start at 1; 0 or a number past the stored count leaves r empty, and
      // dataAnswer then sends only a Cmd packet announcing 0 bytes. Every request is recorded,
      // valid or not.
      const uint32_t n = le32(0);
      recordRequests_.push_back(n);
      QByteArray r;
      if (n >= 1 && n <= image_.records.size()) {
        r = recordAnswer(image_, static_cast<int>(n - 1));
        // With 16 sensors the mark sits at 8 + 32 = 40 and the CRC at 41, as recordAnswer lays
        // them out.
        const int s = 8 + 2 * static_cast<int>(image_.distances.size());
        if (takeFault(UsbSimFault::BadSMark)) {
          r[s] = 'X';
          r[s + 1] = static_cast<char>(crcOf(r, s + 1));
        } else if (takeFault(UsbSimFault::BadCrc)) {
          r[s + 1] = static_cast<char>(r[s + 1] ^ 0x5A);
        }
      }
      dataAnswer(code, r, UsbSimFault::WrongSizeRecord);
      break;
    }
    case CMD_SET_RF_CHANNEL:
      // Only a logger with a radio module takes the channel, clamped to 16 … 23 (30 becomes 23);
      // the echo carries the channel in force, changed or not.
      if (image_.rfModule) image_.rfChannel = std::clamp<uint8_t>(byteAt(0), 16, 23);
      echo(code, image_.rfChannel);
      break;
    case CMD_SET_GSM_SEND_PERIOD:
      // The byte counts hours: 6 becomes 21600 seconds.
      image_.gsmSendPeriodSec = byteAt(0) * 3600;
      echo(code);
      break;
    case CMD_SET_TK_POLL_PERIOD:
      image_.tkPollPeriodSec = byteAt(0) * 3600;
      echo(code);
      break;
    case CMD_SET_TIME: {
      // Payload order is hour, minute, second, day, month, year - 2000, the reverse of putClock's
      // order. An invalid date or time leaves the offset as it was but is still echoed.
      const QDateTime set(QDate(2000 + byteAt(5), byteAt(4), byteAt(3)), QTime(byteAt(0), byteAt(1), byteAt(2)));
      if (set.isValid()) image_.clockOffsetSec = clock_.now().secsTo(set);
      echo(code);
      break;
    }
    case CMD_SET_GSM_CONFIG: {
      if (gsmBuffer_.size() < static_cast<qsizetype>(kGsmDataReports) * USB_DATA_REPORT_CHUNK) {
        // Fewer than seven data reports: the texts are incomplete and the logger keeps its
        // own; the command goes unanswered.
        gsmBuffer_.clear();
        dataReports_ = 0;
        break;
      }
      // Only the first USB_GSM_CONFIG_SIZE bytes are texts; the rest of the seventh chunk is
      // ignored.
      QByteArray p = gsmBuffer_.left(USB_GSM_CONFIG_SIZE);
      const auto* b = reinterpret_cast<const uint8_t*>(p.constData());
      QString* t[10] = {
          &image_.texts.apn,           &image_.texts.apnUser,        &image_.texts.apnPwd,   &image_.texts.mqttHost,
          &image_.texts.mqttPort,      &image_.texts.mqttClientId,   &image_.texts.mqttUser, &image_.texts.mqttPwd,
          &image_.texts.mqttDataTopic, &image_.texts.mqttConfigTopic};
      // t[i] is filled from kGsmFields[i], so the order of t pairs each text with its field entry.
      for (int i = 0; i < 10; ++i)
        *t[i] = UsbPayloads::textField(b + UsbPayloads::kGsmFields[i].offset, UsbPayloads::kGsmFields[i].width);
      gsmBuffer_.clear();
      dataReports_ = 0;
      echo(code);
      break;
    }
    // Tasks answer with an accepted echo now and a done echo later.
    case CMD_START_GSM_SEND:
    case CMD_START_TK_POLL:
    case CMD_SYNC_TIME:
      task(code, false);
      break;
    case CMD_CLEAR_MEM:
    case CMD_RESET_TO_DEFAULTS:
    case CMD_REBOOT_NOTICE:
      task(code, true);
      break;
    default:
      break;  // unknown commands go unanswered
  }
  // Cleared after every command, answered or not, so a WrongEcho hit affects one command only.
  wrongEchoNow_ = false;
}

// Goes straight to the backend, outside emitReports, so no fault or answer delay touches it.
void UsbLoggerSimulator::sendRebootNotice() {
  QByteArray r(1 + kPacket, '\0');
  r[0] = static_cast<char>(USB_REPORT_CMD_IN);
  r[1] = static_cast<char>(CMD_REBOOT_NOTICE);
  r[2] = static_cast<char>(USB_STATUS_DONE);
  backend_.sendInputReport(this, r);
}

// The time is cut to whole seconds. Temperatures start from the last record, or from -50 on every
// sensor when none is stored, and each moves by (i % 3) - 1: sensor 0 down 1, sensor 1 unchanged,
// sensor 2 up 1, repeating, so a first measurement reads -51, -50, -49, ….
void UsbLoggerSimulator::addMeasurement() {
  UsbSimRecord rec;
  rec.time = loggerNow();
  rec.time.setTime(QTime(rec.time.time().hour(), rec.time.time().minute(), rec.time.time().second()));
  rec.battery = image_.supplyVoltage;
  if (!image_.records.empty())
    rec.temps = image_.records.back().temps;
  else
    rec.temps.assign(image_.distances.size(), -50);
  for (size_t i = 0; i < rec.temps.size(); ++i) rec.temps[i] = static_cast<int16_t>(rec.temps[i] + (i % 3) - 1);
  image_.records.push_back(std::move(rec));
}

// Only the settings return to their defaults; records, identifiers, clock offset and module flags
// stay.
void UsbLoggerSimulator::resetToDefaults() {
  image_.tkPollPeriodSec = 8 * 3600;
  image_.gsmSendPeriodSec = 24 * 3600;
  image_.rfChannel = 20;
  image_.clockAdjust = 0;
  image_.texts = UsbGsmTexts();
}

// With n sensors: identifier at 0–10, type 11, serial 12–13, count 14, distances from 15, 'S' at
// s, CRC over bytes 0 … s at s + 1, then error code, voltage, clock, seconds counter, poll hours
// and record count. With 16 sensors s is 47 and the buffer 63 bytes, the record count filling its
// last two; the seconds counter alone is little-endian.
QByteArray UsbLoggerSimulator::headerAnswer(const UsbSimImage& img, const QDateTime& now) {
  const int n = static_cast<int>(img.distances.size());
  QByteArray h(2 * n + 31, '\0');
  putText(h, 0, 11, img.loggerId);
  h[11] = static_cast<char>(img.tkType);
  putBe16(h, 12, img.tkSerial);
  h[14] = static_cast<char>(n);
  for (int i = 0; i < n; ++i) putBe16(h, 15 + 2 * i, img.distances[static_cast<size_t>(i)]);
  const int s = 15 + 2 * n;
  h[s] = 'S';
  h[s + 1] = static_cast<char>(crcOf(h, s + 1));
  h[s + 2] = static_cast<char>(img.headerErrorCode);
  putBe16(h, s + 3, img.supplyVoltage);
  putClock(h, s + 5, now);
  putLe16(h, s + 11, img.secondsCounter);
  // Poll period in whole hours: 8 × 3600 gives 8.
  h[s + 13] = static_cast<char>(img.tkPollPeriodSec / 3600);
  putBe16(h, s + 14, static_cast<uint16_t>(img.records.size()));
  return h;
}

// Fields sit at fixed offsets in 496 bytes; any byte not written here stays zero.
QByteArray UsbLoggerSimulator::configAnswer(const UsbSimImage& img, const QDateTime& now) {
  QByteArray c(496, '\0');
  putText(c, 0, 11, img.loggerId);
  for (int i = 0; i < 8; ++i) c[11 + i] = static_cast<char>(img.memoryChipId[static_cast<size_t>(i)]);
  c[19] = img.gsmModule ? 1 : 0;
  c[20] = img.rfModule ? 1 : 0;
  c[21] = static_cast<char>(img.rfChannel);
  putLe32(c, 24, static_cast<uint32_t>(img.tkPollPeriodSec));
  putLe16(c, 28, img.rfPollPeriodSec);
  putLe32(c, 32, static_cast<uint32_t>(img.gsmSendPeriodSec));
  const QByteArray texts = UsbPayloads::gsmConfig(img.texts);
  std::copy(texts.begin(), texts.end(), c.begin() + 36);
  putClock(c, 464, now);
  putLe16(c, 470, img.supplyVoltage);
  c[472] = static_cast<char>(img.tkInitStatus);
  c[473] = img.gsmModule ? 1 : 0;
  c[474] = 0;
  // Next wakeups come from nextWakeup: with 8-hour polling at 13:05 the poll field holds 16:00.
  putClock(c, 478, nextWakeup(now, img.tkPollPeriodSec));
  putClock(c, 484, nextWakeup(now, img.gsmSendPeriodSec));
  // A logger without a GSM module reports signal level 0.
  c[490] = static_cast<char>(img.gsmModule ? img.gsmSignalLevel : 0);
  c[491] = 1;
  c[492] = static_cast<char>(img.configErrorCode);
  return c;
}

// index is zero-based, the record number less one; a record with fewer temperatures than sensors
// is padded with zeros. With 16 sensors: clock 0–5, battery 6–7, temperatures 8–39, 'S' at 40, CRC
// at 41, 42 bytes in all, matching recordSize.
QByteArray UsbLoggerSimulator::recordAnswer(const UsbSimImage& img, int index) {
  const UsbSimRecord& rec = img.records[static_cast<size_t>(index)];
  const int n = static_cast<int>(img.distances.size());
  QByteArray r(2 * n + 10, '\0');
  putClock(r, 0, rec.time);
  putBe16(r, 6, rec.battery);
  for (int i = 0; i < n; ++i) {
    const int16_t t = i < static_cast<int>(rec.temps.size()) ? rec.temps[static_cast<size_t>(i)] : int16_t{0};
    putBe16(r, 8 + 2 * i, static_cast<uint16_t>(t));
  }
  const int s = 8 + 2 * n;
  r[s] = 'S';
  r[s + 1] = static_cast<char>(crcOf(r, s + 1));
  return r;
}

// used is the record count times recordSize: 300 records of 42 bytes make 12600, so free memory is
// 4194304 - 12600 = 4181704 unless freeMemory overrides it. Every field is little-endian except
// used, written big-endian at 14–17.
QByteArray UsbLoggerSimulator::dataStructAnswer(const UsbSimImage& img) {
  QByteArray d(18, '\0');
  const int32_t used = static_cast<int32_t>(img.records.size()) * img.recordSize();
  putLe32(d, 0, static_cast<uint32_t>(img.memoryCapacity));
  putLe32(d, 4, static_cast<uint32_t>(img.freeMemory.value_or(img.memoryCapacity - used)));
  putLe32(d, 8, static_cast<uint32_t>(img.records.size()));
  putLe16(d, 12, img.recordSize());
  putBe32(d, 14, static_cast<uint32_t>(used));
  return d;
}

std::optional<UsbSimKind> UsbLoggerSimulator::kindFromName(const QString& name) {
  if (name.isEmpty()) return UsbSimKind::GsmRf;
  if (name == QLatin1String("gsm")) return UsbSimKind::Gsm;
  if (name == QLatin1String("rf")) return UsbSimKind::Rf;
  if (name == QLatin1String("plain")) return UsbSimKind::Plain;
  return std::nullopt;
}

// The model code in the identifier follows the modules: 124 with GSM, 123 with radio only, 121
// with neither.
UsbSimImage UsbLoggerSimulator::demoImage(const QDateTime& now, UsbSimKind kind) {
  UsbSimImage img;
  img.gsmModule = kind == UsbSimKind::GsmRf || kind == UsbSimKind::Gsm;
  img.rfModule = kind == UsbSimKind::GsmRf || kind == UsbSimKind::Rf;
  const int model = img.gsmModule ? 124 : img.rfModule ? 123 : 121;
  img.loggerId = QStringLiteral("D%1SN00042").arg(model);
  for (int i = 1; i <= 16; ++i) img.distances.push_back(static_cast<uint16_t>(i * 100));
  img.clockOffsetSec = -73;  // a little behind, so a clock setting shows
  img.texts = {QStringLiteral("internet.tundra"),
               QStringLiteral("gdata"),
               QStringLiteral("gdata"),
               QStringLiteral("mqtt.tundra.local"),
               QStringLiteral("1883"),
               img.loggerId,
               QStringLiteral("logger"),
               QStringLiteral("secret"),
               QStringLiteral("tk/") + img.loggerId + QStringLiteral("/data"),
               QStringLiteral("tk/") + img.loggerId + QStringLiteral("/config")};
  // 300 records every 8 hours up to now: the top of the string follows the weather around
  // freezing, deeper sensors stay near -1 °C with a smaller, later swing.
  const int count = 300;
  const int period = img.tkPollPeriodSec;
  // The newest record sits on the last 8-hour boundary of today: at 13:05 that is 08:00, and
  // record k lies (299 - k) poll periods before it.
  QDateTime last(now.date(), QTime((now.time().hour() / 8) * 8, 0));
  // A fixed seed and a linear congruential step give the same image on every run; (noise >> 16) %
  // 21 - 10 adds noise from -10 to +10.
  uint32_t noise = 12345;
  for (int k = 0; k < count; ++k) {
    UsbSimRecord rec;
    rec.time = last.addSecs(-static_cast<qint64>(count - 1 - k) * period);
    // Battery falls one hundredth every 20 records, from 672 to 658.
    rec.battery = static_cast<uint16_t>(672 - k / 20);
    // One seasonal cycle spans 270 records; each deeper sensor lags by 0.15 rad and its swing
    // shrinks by exp(-i / 5), from 350 at the top to about 17 at sensor 15.
    const double season = 2 * M_PI * k / 270.0;
    for (int i = 0; i < 16; ++i) {
      noise = noise * 1103515245u + 12345u;
      const double depthFactor = std::exp(-i / 5.0);
      const double value =
          -100 + 350 * depthFactor * std::sin(season - i * 0.15) + static_cast<int>(noise >> 16) % 21 - 10;
      rec.temps.push_back(static_cast<int16_t>(std::lround(value)));
    }
    img.records.push_back(std::move(rec));
  }
  return img;
}

UsbLoggerSimulator* UsbLoggerSimulator::attachDemo(SimulatedHidBackend& backend, UsbSimKind kind) {
  // The backend is the parent and so deletes the simulator; the system clock drives it, and tasks
  // take 3 s so their progress shows.
  auto* sim = new UsbLoggerSimulator(backend, Clock::system(), &backend);
  sim->image() = demoImage(Clock::system().now(), kind);
  sim->setTaskDurationMs(3000);
  sim->plug();
  return sim;
}
