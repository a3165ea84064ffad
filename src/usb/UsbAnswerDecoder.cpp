/*
 * Turns the bytes a logger answered into the fields of a LoggerHidDevice and writes each field to
 * the trace as it goes. The decoders read the device's data buffer through Reader, whose
 * out-of-range reads give 0, so a short or inconsistent answer yields zeros instead of reads past
 * the buffer. The controller calls each size check before the matching decoder. The header decode
 * sets dev.sensorCount and dev.loggerId, which the record and configuration decoders then depend
 * on. Failed checks are collected and returned without stopping the decode, and appendRecord files
 * a decoded record into a MeasurementSet.
 */
#include "usb/UsbAnswerDecoder.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/Crc8.h"
#include "data/MeasurementSet.h"
#include "usb/UsbCommands.h"
#include "usb/UsbErrorCodeText.h"
#include "usb/UsbPayloads.h"

namespace {

// kBuf is the data buffer's size; Reader and boundedSensors measure every offset against it.
constexpr int kBuf = LoggerHidDevice::kDataBufferSize;

/// Bounded reads from the data buffer: offsets outside it read as 0.
struct Reader {
  // Points at the first byte of the device's data buffer; Reader does not own it, so it must not
  // outlive the device.
  const uint8_t* d;
  // An offset below 0, or at kBuf and beyond, reads as 0. Because every wider read is built from
  // u8, each of its bytes is bounded on its own: a 16-bit read at kBuf - 1 gets 0 for its second
  // byte.
  uint8_t u8(int at) const { return at >= 0 && at < kBuf ? d[at] : 0; }
  // Big-endian: bytes 01 2C give 0x012C = 300.
  uint16_t be16(int at) const { return static_cast<uint16_t>(u8(at) << 8 | u8(at + 1)); }
  // Little-endian: the same bytes 01 2C give 0x2C01 = 11265.
  uint16_t le16(int at) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
  // The value is assembled unsigned so that a shift into bit 31 is defined, then reinterpreted as
  // signed: FF FF FF FF gives -1.
  int32_t le32(int at) const {
    return static_cast<int32_t>(static_cast<uint32_t>(u8(at)) | static_cast<uint32_t>(u8(at + 1)) << 8 |
                                static_cast<uint32_t>(u8(at + 2)) << 16 | static_cast<uint32_t>(u8(at + 3)) << 24);
  }
  // Most significant byte first; the result is unsigned, so callers that store it signed cast it
  // themselves.
  uint32_t be32(int at) const {
    return static_cast<uint32_t>(u8(at)) << 24 | static_cast<uint32_t>(u8(at + 1)) << 16 |
           static_cast<uint32_t>(u8(at + 2)) << 8 | static_cast<uint32_t>(u8(at + 3));
  }
  /// Text field; callers keep at + width inside the buffer.
  QString text(int at, int width) const { return UsbPayloads::textField(d + at, width); }
};

QString num(long long v) { return QString::number(v); }

// Shows the raw byte as its code page 1251 character, so a wrong S mark appears in the trace as
// the character actually received.
QString sChar(uint8_t b) { return QString(QChar(Cp1251::toUnicode(b))); }

/// The sensor count N as a record or header may use it without leaving the buffer.
int boundedSensors(int n, int fixedPart) { return std::clamp(n, 0, (kBuf - fixedPart) / 2); }

// Writes one trace line: the label followed by UsbPayloads' trace form of the clock bytes at six.
void traceClock(const UsbAnswerDecoder::Trace& trace, const QString& label, const uint8_t* six) {
  trace(label + UsbPayloads::answerClockTrace(six));
}

}  // namespace

void UsbAnswerDecoder::decodeSwVersion(LoggerHidDevice& dev, const Trace& trace) {
  trace(QStringLiteral("CMD_GET_SW_VERSION: Len = ") + num(dev.answerLength()));
  // The version is the first five bytes of the answer, taken as a text field straight from the
  // buffer.
  dev.firmwareVersion = UsbPayloads::textField(dev.data.data(), 5);
  trace(QStringLiteral("Firmware version = ") + dev.firmwareVersion);
}

void UsbAnswerDecoder::decodeTimeAdjustment(LoggerHidDevice& dev, const Trace& trace) {
  trace(QStringLiteral("CMD_GET_TIME_ADJUSTMENT: Len = ") + num(dev.answerLength()));
  // A signed little-endian 32-bit value at offset 0.
  dev.clockAdjust = Reader{dev.data.data()}.le32(0);
  trace(QStringLiteral("Time adjustment = ") + num(dev.clockAdjust));
}

// Layout: capacity at 0, free memory at 4 and record count at 8, each little-endian 32-bit; record
// size at 12, little-endian 16-bit; write address at 14.
void UsbAnswerDecoder::decodeDataStruct(LoggerHidDevice& dev, const Trace& trace) {
  const Reader r{dev.data.data()};
  trace(QStringLiteral("DATA STRUCT: Len = ") + num(dev.answerLength()));
  dev.memoryCapacity = r.le32(0);
  trace(QStringLiteral("Flash capacity = ") + num(dev.memoryCapacity));
  dev.freeMemory = r.le32(4);
  trace(QStringLiteral("Flash free memory = ") + num(dev.freeMemory));
  dev.totalRecCount = r.le32(8);
  trace(QStringLiteral("Total rec count = ") + num(dev.totalRecCount));
  dev.recordSize = r.le16(12);
  trace(QStringLiteral("Record size = ") + num(dev.recordSize));
  // The write address is the one big-endian field here. It is stored signed but traced unsigned,
  // so an address above 0x7FFFFFFF still shows as positive.
  dev.currentWriteAddr = static_cast<int32_t>(r.be32(14));
  trace(QStringLiteral("Current write addr = ") + num(static_cast<uint32_t>(dev.currentWriteAddr)));
}

bool UsbAnswerDecoder::headerSizeAccepted(const LoggerHidDevice& dev) {
  // N is the sensor count the answer itself gives at byte 14. 2N + 31 covers the 15 leading bytes,
  // 2N distance bytes and the 16-byte tail that ends at offset 2N + 30. For example, N = 8 needs
  // at least 47 bytes.
  const int n = dev.data[14];
  return dev.dataLen >= dev.answerLength() && dev.dataLen >= 2 * n + 31;
}

UsbAnswerChecks UsbAnswerDecoder::decodeHeader(LoggerHidDevice& dev, const Trace& trace) {
  const Reader r{dev.data.data()};
  UsbAnswerChecks failed;
  trace(QStringLiteral("HEADER: Len = ") + num(dev.answerLength()));
  dev.loggerId = r.text(0, 11);
  trace(QStringLiteral("Logger = ") + dev.loggerId);
  dev.tkType = r.u8(11);
  trace(QStringLiteral("TK type = ") + num(dev.tkType));
  dev.tkSerial = r.be16(12);
  trace(QStringLiteral("TK SN = ") + num(dev.tkSerial));
  // N can be up to 255 and the distances vector takes all N; Reader turns any distance read past
  // the buffer into 0.
  const int n = r.u8(14);
  dev.sensorCount = n;
  trace(QStringLiteral("Sensor count = ") + num(n));
  dev.distances.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    dev.distances[static_cast<size_t>(i)] = r.be16(15 + 2 * i);
    trace(QStringLiteral("Distance[%1] = %2").arg(i + 1).arg(dev.distances[static_cast<size_t>(i)]));
  }
  // s is where the tail starts, right after the distances. With N = 8, s = 31: S mark at 31, CRC
  // at 32, error code at 33, voltage at 34-35, clock at 36-41, seconds at 42-43, period at 44 and
  // count at 45-46.
  const int s = 15 + 2 * n;
  trace(QStringLiteral("S symbol = ") + sChar(r.u8(s)));
  // 0x53 is ASCII 'S'. A mismatch is recorded and decoding carries on.
  if (r.u8(s) != 0x53) failed.push_back(UsbAnswerCheck::SMark);
  // The CRC-8 covers bytes 0 through s, that is all the fields plus the S mark (s + 1 bytes), and
  // is compared with the byte at s + 1.
  const uint8_t crc = Crc8::compute(dev.data.data(), static_cast<size_t>(s) + 1);
  trace(QStringLiteral("CRC = ") + Hex2(r.u8(s + 1)) + QLatin1Char(' '));
  if (crc != r.u8(s + 1)) failed.push_back(UsbAnswerCheck::Crc);
  dev.headerErrorCode = r.u8(s + 2);
  trace(QStringLiteral("Error code = ") + num(dev.headerErrorCode));
  dev.supplyVoltage = r.be16(s + 3);
  trace(QStringLiteral("Power voltage = ") + num(dev.supplyVoltage));
  // The header clock is six bytes starting at s + 5, handed to UsbPayloads as a raw pointer.
  dev.loggerClock = UsbPayloads::clockFromAnswer(dev.data.data() + s + 5);
  traceClock(trace, QStringLiteral("Header time: "), dev.data.data() + s + 5);
  // The seconds counter is little-endian, while the voltage and measurement count around it are
  // big-endian.
  dev.secondsCounter = r.le16(s + 11);
  trace(QStringLiteral("Seconds counter = ") + num(dev.secondsCounter));
  dev.measPeriodHours = r.u8(s + 13);
  trace(QStringLiteral("Meas period, h = ") + num(dev.measPeriodHours));
  dev.measCount = r.be16(s + 14);
  trace(QStringLiteral("Meas count = ") + num(dev.measCount));
  return failed;
}

bool UsbAnswerDecoder::configSizeAccepted(const LoggerHidDevice& dev) {
  // The configuration has a fixed layout, so both the announced length and kConfigSize must be
  // met. An answer that announces and delivers only 400 bytes is refused.
  return dev.dataLen >= dev.answerLength() && dev.dataLen >= kConfigSize;
}

UsbAnswerChecks UsbAnswerDecoder::decodeConfig(LoggerHidDevice& dev, const Trace& trace) {
  const Reader r{dev.data.data()};
  UsbAnswerChecks failed;
  const uint8_t* d = dev.data.data();
  trace(QStringLiteral("CONFIGURATION: Len = ") + num(dev.answerLength()));
  const QString id = r.text(0, 11);
  // The ID is compared with the one decodeHeader stored, so the header must be decoded on this
  // device first. On a mismatch the configuration is still taken.
  if (id != dev.loggerId) failed.push_back(UsbAnswerCheck::LoggerId);
  trace(QStringLiteral("Logger = ") + id);
  QString chip;
  // The memory chip ID, bytes 11 to 18, is kept as hexadecimal pairs, each followed by a space.
  for (int i = 11; i < 19; ++i) chip += Hex2(d[i]) + QLatin1Char(' ');
  dev.memoryChipId = chip;
  trace(QStringLiteral("Memory chip ID = ") + chip);
  // Nonzero means the module is present; the controller passes gsmModule != 0 to the action table
  // to enable the GSM actions.
  dev.gsmModule = d[19];
  trace(QStringLiteral("GSM module on = ") + num(dev.gsmModule));
  dev.rfModule = d[20];
  trace(QStringLiteral("RF module on = ") + num(dev.rfModule));
  dev.rfChannel = d[21];
  trace(QStringLiteral("RF channel = ") + num(dev.rfChannel));
  // Bytes 22-23 and 30-31 are not read. The poll periods are little-endian.
  dev.tkPollPeriodSec = r.le32(24);
  trace(QStringLiteral("TK poll period, s = ") + num(dev.tkPollPeriodSec));
  dev.rfPollPeriodSec = r.le16(28);
  trace(QStringLiteral("RF poll period, s = ") + num(dev.rfPollPeriodSec));
  const int32_t gsmSeconds = r.le32(32);
  // Seconds become whole hours: 5400 s gives 1 h and -5400 s gives -1 h.
  dev.gsmSendPeriodHours = gsmSeconds / 3600;  // truncated toward zero
  trace(QStringLiteral("GSM send period, s = %1; h = %2").arg(gsmSeconds).arg(dev.gsmSendPeriodHours));

  // texts, kLabels and UsbPayloads::kGsmFields pair up by index, so all three must keep the same
  // order. The field offsets are relative to byte 36.
  QString* texts[10] = {&dev.apn,          &dev.apnUser,  &dev.apnPwd,  &dev.mqttHost,      &dev.mqttPort,
                        &dev.mqttClientId, &dev.mqttUser, &dev.mqttPwd, &dev.mqttDataTopic, &dev.mqttConfigTopic};
  static const char* const kLabels[10] = {
      "APN = ",       "APN user = ", "APN pwd = ",         "MQTT host = ",        "MQTT port = ", "MQTT client ID = ",
      "MQTT user = ", "MQTT pwd = ", "MQTT topic data = ", "MQTT topic config = "};
  for (int i = 0; i < 10; ++i) {
    *texts[i] = r.text(36 + UsbPayloads::kGsmFields[i].offset, UsbPayloads::kGsmFields[i].width);
    trace(QString::fromLatin1(kLabels[i]) + *texts[i]);
  }

  // The block after the GSM texts: clock at 464-469, battery at 470-471, status bytes at 472-477,
  // wake-up clocks at 478 and 484, then signal, active and error at 490, 491 and 492.
  dev.loggerClock = UsbPayloads::clockFromAnswer(d + 464);
  traceClock(trace, QStringLiteral("Logger time: "), d + 464);
  dev.supplyVoltage = r.le16(470);
  // The battery is stored in hundredths and traced in volts: 372 becomes 3.72.
  trace(QStringLiteral("Battery voltage = ") + QString::number(dev.supplyVoltage / 100.0));
  dev.tkInitStatus = d[472];
  trace(QStringLiteral("TK init status = ") + num(dev.tkInitStatus));
  dev.gsmPowerStatus = d[473];
  trace(QStringLiteral("GSM power status = ") + num(dev.gsmPowerStatus));
  dev.tkPowerStatus = d[474];
  trace(QStringLiteral("TK power status = ") + num(dev.tkPowerStatus));
  dev.tkPowerOnRequest = d[475];
  trace(QStringLiteral("TK need to turn on status = ") + num(dev.tkPowerOnRequest));
  dev.gsmPowerOnRequest = d[476];
  trace(QStringLiteral("GSM need to turn on status = ") + num(dev.gsmPowerOnRequest));
  dev.rfPowerOnRequest = d[477];
  trace(QStringLiteral("RF need to turn on status = ") + num(dev.rfPowerOnRequest));
  dev.nextTkReadWakeup = UsbPayloads::clockFromAnswer(d + 478);
  traceClock(trace, QStringLiteral("Next TK read wakeup time: "), d + 478);
  dev.nextGsmSendWakeup = UsbPayloads::clockFromAnswer(d + 484);
  traceClock(trace, QStringLiteral("Next GSM send wakeup time: "), d + 484);
  dev.gsmSignalLevel = d[490];
  trace(QStringLiteral("GSM signal level = ") + num(dev.gsmSignalLevel));
  // The active byte is traced but not stored.
  trace(QStringLiteral("Active = ") + num(d[491]));
  dev.configErrorCode = d[492];
  trace(QStringLiteral("Error = ") + num(dev.configErrorCode));
  // The code's text is stored next to it for display.
  dev.configErrorText = UsbErrorCodeText(dev.configErrorCode);
  return failed;
}

QString UsbAnswerDecoder::dataRecordTitle(const LoggerHidDevice& dev) {
  return QStringLiteral("DATA RECORD: Len = ") + num(dev.answerLength());
}

bool UsbAnswerDecoder::recordSizeAccepted(const LoggerHidDevice& dev) {
  // N here is the header's sensor count, not anything in the record, and a negative count counts
  // as 0. 2N + 10 is six clock bytes, two battery bytes, 2N temperature bytes, the S mark and the
  // CRC, so N = 8 needs 26 bytes. It is computed in long long.
  const long long need = 2LL * std::max(dev.sensorCount, 0) + 10;
  return dev.dataLen >= dev.answerLength() && dev.dataLen >= need;
}

UsbDataRecord UsbAnswerDecoder::decodeDataRecord(const LoggerHidDevice& dev, const Trace& trace) {
  const Reader r{dev.data.data()};
  const uint8_t* d = dev.data.data();
  UsbDataRecord rec;
  // The clock at offset 0 becomes days since 30.12.1899, or stays empty when the bytes form no
  // date.
  rec.time = UsbPayloads::clockDateTime(UsbPayloads::clockFromAnswer(d));
  traceClock(trace, QStringLiteral("Meas time: "), d);
  const uint16_t battery = r.be16(6);
  // The battery is big-endian and kept as a signed 16-bit value, while the trace shows the
  // unsigned reading.
  rec.battery = static_cast<int16_t>(battery);
  trace(QStringLiteral("Battery voltage = ") + num(battery));
  // The header's count is clamped so that the temperatures plus the 10 fixed bytes fit in the
  // buffer; a negative count becomes 0.
  const int n = boundedSensors(dev.sensorCount, 10);
  rec.temps.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const uint16_t raw = r.be16(8 + 2 * i);
    // Temperatures are signed: raw 0xFF38 (traced as 65336) is stored as -200, that is -2.00 °C.
    rec.temps[static_cast<size_t>(i)] = static_cast<int16_t>(raw);
    trace(QStringLiteral("Temp[%1] = %2").arg(i + 1).arg(raw));
  }
  // The tail follows the temperatures: with N = 8 the S mark is at 24 and the CRC at 25.
  const int s = 8 + 2 * n;
  trace(QStringLiteral("S symbol = ") + sChar(r.u8(s)));
  if (r.u8(s) != 0x53) rec.failed.push_back(UsbAnswerCheck::SMark);
  trace(QStringLiteral("CRC = ") + Hex2(r.u8(s + 1)) + QLatin1Char(' '));
  // The CRC covers bytes 0 through s, compared with the byte at s + 1 as in the header.
  if (Crc8::compute(d, static_cast<size_t>(s) + 1) != r.u8(s + 1)) rec.failed.push_back(UsbAnswerCheck::Crc);
  // A clock that is no date would file the measurement under 30.12.1899.
  if (!rec.time) rec.failed.push_back(UsbAnswerCheck::NoDate);
  return rec;
}

void UsbAnswerDecoder::appendRecord(MeasurementSet& set, const UsbDataRecord& rec) {
  // When the set has no logger, or logger 0 has no thermal string, it is reset with reset(1)
  // before the record is added.
  if (set.loggerCount() == 0 || set.tkCount(0) == 0) set.reset(1);
  const int sensors = set.sensorCount(0, 0);
  // The values are sized to the set's sensor count, not the record's. A record with 6 temperatures
  // in an 8-sensor set leaves the last 2 at NoTempValue, and a record with 10 keeps only its first
  // 8.
  std::vector<int16_t> values(static_cast<size_t>(sensors), NoTempValue);
  std::copy_n(rec.temps.begin(), std::min<size_t>(rec.temps.size(), values.size()), values.begin());
  // A record without a date is filed with time 0.
  set.appendMeasurement(0, 0, rec.time.value_or(0.0), rec.battery, values.data());
}
