/*
 * Simulates a radio modem and its loggers on the serial line. receiveTimed splits written bytes
 * into modem commands and 18-byte logger commands and turns each into reply chunks with delays.
 * For a logger command, find picks the logger and answerFor builds the answer from its records and
 * clock. takeFault then picks an injected fault, sendAnswer damages the answer by it, and
 * sendPackets frames it into counted packets. channel_, power_, counter_ and the fault queues
 * persist between calls under mutex_.
 */
#include "sim/RadioModemEngine.h"

#include <QStringList>

#include <algorithm>

#include "base/Clock.h"
#include "data/RfLogger.h"

namespace {

constexpr int kIdLength = 11;
// A logger command is the 11-character identifier followed by a 7-byte tail that answerFor reads.
constexpr int kLoggerCommandLength = kIdLength + 7;
// With 4 framing bytes a packet is then at most 63 bytes, so a genuine length byte is at most 62.
constexpr int kMaxPayload = 59;

// RadioFaultFromName and RadioFaultNames both walk this table, so its order is the order of the
// listed names.
const std::pair<RadioFault, const char*> kFaultNames[] = {
    {RadioFault::DamagedLength, "damaged-length"},
    {RadioFault::CounterGap, "counter-gap"},
    {RadioFault::ClearCheckBit, "clear-check-bit"},
    {RadioFault::BadRecordCrc, "bad-record-crc"},
    {RadioFault::ShortBlock, "short-block"},
    {RadioFault::Silence, "silence"},
    {RadioFault::Garbage, "garbage"},
    {RadioFault::Empty, "empty"},
    {RadioFault::AllRecordsBad, "all-records-bad"},
    {RadioFault::CutOff, "cut-off"},
    {RadioFault::Late, "late"},
    {RadioFault::HeaderWrongEcho, "header-echo"},
    {RadioFault::HeaderWrongLength, "header-length"},
    {RadioFault::HeaderBadCrc, "header-crc"},
    {RadioFault::HeaderBadDate, "header-date"},
    {RadioFault::ZeroCount, "zero-count"},
    {RadioFault::Repeated, "repeated"},
};

// The answers a fault can change at all.
RadioAnswerKind faultScope(RadioFault fault) {
  // takeFault never gives a Data or Header fault to an answer of another kind or to one without
  // data.
  switch (fault) {
    case RadioFault::BadRecordCrc:
    case RadioFault::ShortBlock:
    case RadioFault::AllRecordsBad:
      return RadioAnswerKind::Data;
    case RadioFault::HeaderWrongEcho:
    case RadioFault::HeaderWrongLength:
    case RadioFault::HeaderBadCrc:
    case RadioFault::HeaderBadDate:
    case RadioFault::ZeroCount:
      return RadioAnswerKind::Header;
    default:
      return RadioAnswerKind::Any;
  }
}

bool matches(RadioAnswerKind wanted, RadioAnswerKind kind) { return wanted == RadioAnswerKind::Any || wanted == kind; }

// Distances are 50, 150, 250 and so on, one per sensor. The signal byte is 0x20 plus serial mod
// 16, so serial 101 gives 0x25.
RadioSimLogger makeLogger(int model, int serial, int sensors, int records, const QDateTime& now, int16_t tkSerial) {
  RadioSimLogger logger;
  logger.id = MakeLoggerId(model, serial);
  logger.tkType = 1;
  logger.tkSerial = tkSerial;
  for (int k = 0; k < sensors; ++k) logger.distances.push_back(static_cast<int16_t>(50 + 100 * k));
  logger.periodHours = 1;
  logger.signal = static_cast<uint8_t>(0x20 + serial % 16);
  // The newest record is from the last full hour, as a logger polling hourly would have.
  const QDateTime last(now.date(), QTime(now.time().hour(), 0));
  // Records run oldest first, one hour apart. With 3 records they sit two hours before, one hour
  // before and at the last full hour.
  for (int r = 0; r < records; ++r)
    logger.records.push_back(logger.makeRecord(last.addSecs(-3600LL * (records - 1 - r)), r));
  return logger;
}

}  // namespace

std::optional<RadioFault> RadioFaultFromName(const QString& name) {
  for (const auto& [fault, text] : kFaultNames)
    if (name == QLatin1String(text)) return fault;
  return std::nullopt;
}

QStringList RadioFaultNames() {
  QStringList names;
  for (const auto& entry : kFaultNames) names.append(QLatin1String(entry.second));
  return names;
}

// Three loggers hold 720, 1440 and 336 hourly records, which is 30, 60 and 14 days.
RadioSimConfig RadioSimConfig::demo(const QDateTime& now) {
  RadioSimConfig config;
  config.answerDelayMs = 20;
  config.loggers.push_back(makeLogger(122, 101, 8, 24 * 30, now, 2101));
  config.loggers.push_back(makeLogger(123, 42, 12, 24 * 60, now, 2342));
  config.loggers.push_back(makeLogger(123, 57, 16, 24 * 14, now, 2357));
  config.loggers.back().battery = 331;
  return config;
}

// Even indexes get model 122 and odd ones 123. Serials count from 1 and tkSerial from 1000, so
// index 0 is model 122, serial 1, tkSerial 1000.
RadioSimConfig RadioSimConfig::generated(int loggers, int records, int sensors, const QDateTime& now) {
  RadioSimConfig config;
  for (int i = 0; i < loggers; ++i)
    config.loggers.push_back(
        makeLogger(i % 2 ? 123 : 122, i + 1, sensors, records, now, static_cast<int16_t>(1000 + i)));
  return config;
}

RadioModemEngine::RadioModemEngine(RadioSimConfig config, const Clock& clock)
    : config_(std::move(config)), clock_(clock) {
  // A payload size of 0 would keep the data loop in sendPackets from ever advancing, so the size
  // is held to 1 to kMaxPayload.
  config_.maxPayload = std::clamp(config_.maxPayload, 1, kMaxPayload);
}

QByteArray RadioModemEngine::receive(const QByteArray& bytes, RadioLineState lines) {
  QByteArray all;
  for (const RadioSimChunk& chunk : receiveTimed(bytes, lines)) all.append(chunk.bytes);
  return all;
}

// Bytes join whatever an earlier call left unfinished. Each complete command is consumed and
// handled; an incomplete one waits in pending_ for more bytes or lineIdle.
std::vector<RadioSimChunk> RadioModemEngine::receiveTimed(const QByteArray& bytes, RadioLineState lines) {
  std::lock_guard lock(mutex_);
  pending_.append(bytes);
  Chunks out;
  // With the lines known, RTS low makes everything a modem command and RTS high
  // everything radio data, which reaches the loggers only while DTR is on.
  const bool modemOnly = lines.known && !lines.rts;
  const bool dataOnly = lines.known && lines.rts;
  while (!pending_.isEmpty()) {
    const char first = pending_.at(0);
    if (first == '#' && !dataOnly) {
      if (pending_.size() < 2) break;
      const char c = pending_.at(1);
      // The second byte sets the length: "#C" and "#P" carry one value byte (3 in all), "#T" three
      // (5), and any other command is 2 bytes.
      const int need = c == 'C' || c == 'P' ? 3 : (c == 'T' ? 5 : 2);
      if (pending_.size() < need) break;
      const QByteArray command = pending_.left(need);
      pending_.remove(0, need);
      handleModemCommand(command, out);
    } else if (first == 'D' && !modemOnly) {
      if (pending_.size() < kLoggerCommandLength) break;
      const QByteArray command = pending_.left(kLoggerCommandLength);
      pending_.remove(0, kLoggerCommandLength);
      // The command is consumed before this check, so a radio switched off never receives it
      // later.
      if (lines.known && !lines.dtr) continue;  // the radio is off: the command goes nowhere
      handleLoggerCommand(command, out);
    } else {
      // A byte that starts no command accepted here, such as '#' while RTS is high, is dropped to
      // resynchronise.
      pending_.remove(0, 1);
    }
  }
  return out;
}

// A pause on the line ends a half-received command, so its leftover bytes cannot join the next
// one.
void RadioModemEngine::lineIdle() {
  std::lock_guard lock(mutex_);
  pending_.clear();
}

// "#C" and "#P" store their value byte, which handleLoggerCommand later checks against each
// logger's channel and power codes.
void RadioModemEngine::handleModemCommand(const QByteArray& command, Chunks& out) {
  commands_.append(command);
  switch (command.at(1)) {
    case '?':
      if (!config_.modemSilent) out.push_back(RadioSimChunk{config_.identifyDelayMs, config_.identifyReply});
      break;
    case 'C':
      channel_ = static_cast<uint8_t>(command.at(2));
      break;
    case 'P':
      power_ = static_cast<uint8_t>(command.at(2));
      break;
    default:
      break;  // "#T" and unknown commands: accepted, no reply
  }
}

RadioSimLogger* RadioModemEngine::find(const QString& id) {
  for (auto& logger : config_.loggers)
    if (logger.id == id) return &logger;
  return nullptr;
}

// The engine clock plus the offset that the logger's last 'T' command set.
QDateTime RadioModemEngine::loggerNow(const RadioSimLogger& logger) const {
  return clock_.now().addMSecs(logger.clockOffsetMs);
}

void RadioModemEngine::handleLoggerCommand(const QByteArray& command, Chunks& out) {
  commands_.append(command);
  RadioSimLogger* logger = find(QString::fromLatin1(command.left(kIdLength)));
  // A negative logger channel accepts any modem channel.
  if (!logger || logger->neverAnswers) return;
  if (logger->channel >= 0 && logger->channel != channel_) return;
  if (!logger->powerCodes.empty() &&
      std::find(logger->powerCodes.begin(), logger->powerCodes.end(), power_) == logger->powerCodes.end())
    return;  // out of reach at this transmitter power
  std::optional<Answer> answer = answerFor(*logger, command.mid(kIdLength));
  if (answer) sendAnswer(*logger, std::move(*answer), out);
}

// tail is the 7 bytes after the identifier, and its first byte picks the command. An unknown tail
// or an invalid date or time produces no answer.
std::optional<RadioModemEngine::Answer> RadioModemEngine::answerFor(RadioSimLogger& logger, const QByteArray& tail) {
  const QByteArray id = logger.id.toLatin1();
  const auto byte = [&](int i) { return static_cast<uint8_t>(tail.at(i)); };
  Answer answer;
  if (tail == "HEADER-") {
    if (logger.records.empty()) return Answer{id + "EMPTY", {}, RadioAnswerKind::Header};
    answer.kind = RadioAnswerKind::Header;
    answer.text = id + "START";
    answer.data = logger.headerBlock(loggerNow(logger));
  } else if (tail.at(0) == 'D' && tail.endsWith("--")) {
    const int start = (byte(1) << 8) | byte(2);
    const int count = (byte(3) << 8) | byte(4);
    const int stored = static_cast<int>(logger.records.size());
    // Start and count are big-endian 16-bit values; a start past the stored records or a count of
    // 0 answers EMPTY.
    if (start >= stored || count == 0) return Answer{id + "EMPTY", {}, RadioAnswerKind::Data};
    // Positions count back from the newest record (0); the block runs oldest first.
    const int newest = stored - 1 - start;
    const int oldest = std::max(0, stored - 1 - (start + count - 1));
    answer.text = id + "START";
    answer.kind = RadioAnswerKind::Data;
    for (int i = oldest; i <= newest; ++i) answer.data.append(logger.recordBlock(logger.records[i]));
  } else if (tail.at(0) == 'T') {
    // Byte 1 is the day and byte 2 the month; byte 3 is the year within the engine clock's
    // century, so 24 in 2031 gives 2024. Bytes 4 to 6 are hours, minutes and seconds.
    const QDate date(clock_.now().date().year() / 100 * 100 + byte(3), byte(2), byte(1));
    const QTime time(byte(4), byte(5), byte(6));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    logger.clockOffsetMs = clock_.now().msecsTo(QDateTime(date, time));
    answer.text = id + "READY";
  } else if (tail == "ERASE--") {
    logger.records.clear();
    answer.text = id + "ERASE";
  } else if (tail.at(0) == 'P' && tail.endsWith("-----")) {
    logger.periodHours = byte(1);
    answer.text = id + "READY";
  } else if (tail == "MEASE--") {
    const QDateTime now = loggerNow(logger);
    logger.records.push_back(
        logger.makeRecord(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())),
                          static_cast<int>(logger.records.size())));
    answer.text = id + "READY";
  } else if (tail.at(0) == 'C' && tail.endsWith("-----")) {
    // From now on this logger answers only while the modem is on this channel.
    logger.channel = byte(1);
    answer.text = id + "READY";
  } else {
    return std::nullopt;
  }
  return answer;
}

// Scans the logger's queue in order for an entry whose kind and scope fit the answer. A fitting
// entry with skip left spends one skip and lets later entries apply instead. The entry that fires
// loses one of its times and leaves the queue at 0. Skip 1 with times 2 spares the first fitting
// answer and hits the next two.
std::optional<RadioFault> RadioModemEngine::takeFault(const QString& id, const Answer& answer) {
  auto& queue = faults_[id];
  const bool hasData = !answer.data.isEmpty();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    const RadioAnswerKind scope = faultScope(it->fault);
    if (!matches(it->kind, answer.kind) || !matches(scope, answer.kind)) continue;
    if (scope != RadioAnswerKind::Any && !hasData) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    const RadioFault fault = it->fault;
    if (--it->times <= 0) queue.erase(it);
    return fault;
  }
  return std::nullopt;
}

void RadioModemEngine::sendAnswer(RadioSimLogger& logger, Answer answer, Chunks& out) {
  const std::optional<RadioFault> fault = takeFault(logger.id, answer);
  // Silence sends nothing, not even the text packet.
  if (fault == RadioFault::Silence) return;
  const int L = static_cast<int>(logger.id.size());
  // Record size is 2 bytes per sensor plus 10, so 26 for 8 sensors.
  const int recSize = 2 * logger.sensorCount() + 10;
  // Mapping no fault to Silence just reaches the default branch, because a real Silence has
  // already returned.
  switch (fault.value_or(RadioFault::Silence)) {
    case RadioFault::Empty:
      answer = Answer{logger.id.toLatin1() + "EMPTY", {}, answer.kind};
      break;
    case RadioFault::BadRecordCrc:
      answer.data[recSize - 1] = static_cast<char>(answer.data.at(recSize - 1) ^ 0x5A);
      break;
    case RadioFault::AllRecordsBad:
      // Flips the last byte of each record, at 25, 51, 77 and onward for 26-byte records.
      for (qsizetype at = recSize - 1; at < answer.data.size(); at += recSize)
        answer.data[at] = static_cast<char>(answer.data.at(at) ^ 0x5A);
      break;
    case RadioFault::ShortBlock:
    case RadioFault::HeaderWrongLength:
      answer.data.chop(1);
      break;
    case RadioFault::HeaderWrongEcho:
      // A '9' becomes '8'; any other byte goes up by one.
      answer.data[L - 1] = static_cast<char>(answer.data.at(L - 1) == '9' ? '8' : answer.data.at(L - 1) + 1);
      break;
    case RadioFault::HeaderBadCrc:
      answer.data[L] = static_cast<char>(answer.data.at(L) ^ 0x21);
      break;
    case RadioFault::HeaderBadDate:
      answer.data[L + 6 + 2 * logger.sensorCount() + 4] = 13;  // month
      break;
    case RadioFault::ZeroCount:
      answer.data[answer.data.size() - 2] = 0;
      answer.data[answer.data.size() - 1] = 0;
      break;
    default:
      break;
  }

  int delay = logger.answerDelayMs >= 0 ? logger.answerDelayMs : config_.answerDelayMs;
  if (fault == RadioFault::Late) delay += config_.lateAnswerMs;
  sendPackets(logger, answer, fault, delay, out);
  // The copy continues the packet counter, as the answer to a second request would.
  if (fault == RadioFault::Repeated) sendPackets(logger, answer, std::nullopt, config_.repeatGapMs, out);
}

void RadioModemEngine::sendPackets(const RadioSimLogger& logger, const Answer& answer, std::optional<RadioFault> fault,
                                   int delayMs, Chunks& out) {
  // The text packet comes first. The data follows in maxPayload pieces, so 130 bytes at 59 make
  // pieces of 59, 59 and 12.
  std::vector<QByteArray> payloads{answer.text.left(kMaxPayload)};
  for (qsizetype pos = 0; pos < answer.data.size(); pos += config_.maxPayload)
    payloads.push_back(answer.data.mid(pos, config_.maxPayload));
  Chunks packets;
  // Being first, the garbage chunk takes delayMs below, and the first real packet waits
  // packetGapMs.
  if (fault == RadioFault::Garbage) packets.push_back(RadioSimChunk{0, QByteArray::fromHex("ff00135aa5")});
  for (size_t i = 0; i < payloads.size(); ++i) {
    const bool last = i + 1 == payloads.size();
    // Skipping one counter value before the last packet leaves a gap in the sequence.
    if (last && fault == RadioFault::CounterGap) ++counter_;
    QByteArray packet;
    // The length byte is the payload size plus 3, so a 16-byte text gives 19. A 20-byte packet cut
    // off keeps 10 bytes.
    const int length = static_cast<int>(payloads[i].size()) + 4;
    packet.append(static_cast<char>(last && fault == RadioFault::DamagedLength ? 63 : length - 1));
    packet.append(static_cast<char>(counter_++));
    packet.append(payloads[i]);
    packet.append(static_cast<char>(logger.signal));
    packet.append(static_cast<char>(last && fault == RadioFault::ClearCheckBit ? 0x05 : 0x85));
    if (last && fault == RadioFault::CutOff) packet.truncate(packet.size() / 2);
    packets.push_back(RadioSimChunk{config_.packetGapMs, packet});
  }
  packets.front().delayMs = delayMs;
  for (RadioSimChunk& chunk : packets) {
    answerBytes_ += chunk.bytes.size();
    out.push_back(std::move(chunk));
  }
  // Counts once per call, so a Repeated answer counts twice. answerBytes_ includes the garbage
  // bytes.
  ++answerCount_;
}

void RadioModemEngine::injectFault(const QString& id, RadioFault fault, int times) {
  std::lock_guard lock(mutex_);
  // Each of the times entries fits any answer kind, skips none and fires once.
  for (int i = 0; i < times; ++i) faults_[id].push_back(RadioFaultSpec{fault, RadioAnswerKind::Any, 0, 1});
}

void RadioModemEngine::injectFault(const QString& id, const RadioFaultSpec& spec) {
  std::lock_guard lock(mutex_);
  if (spec.times > 0) faults_[id].push_back(spec);
}

qint64 RadioModemEngine::answerBytes() const {
  std::lock_guard lock(mutex_);
  return answerBytes_;
}

int RadioModemEngine::answerCount() const {
  std::lock_guard lock(mutex_);
  return answerCount_;
}

int RadioModemEngine::lineBaud() const {
  std::lock_guard lock(mutex_);
  return config_.lineBaud;
}

int RadioModemEngine::packetGapMs() const {
  std::lock_guard lock(mutex_);
  return config_.packetGapMs;
}

void RadioModemEngine::setNeverAnswers(const QString& id, bool on) {
  std::lock_guard lock(mutex_);
  if (RadioSimLogger* logger = find(id)) logger->neverAnswers = on;
}

void RadioModemEngine::setIdentifyReply(const QByteArray& reply, bool silent) {
  std::lock_guard lock(mutex_);
  config_.identifyReply = reply;
  config_.modemSilent = silent;
}

std::optional<RadioSimLogger> RadioModemEngine::logger(const QString& id) const {
  std::lock_guard lock(mutex_);
  for (const auto& logger : config_.loggers)
    if (logger.id == id) return logger;
  return std::nullopt;
}

QStringList RadioModemEngine::loggerIds() const {
  std::lock_guard lock(mutex_);
  QStringList ids;
  for (const auto& logger : config_.loggers) ids.append(logger.id);
  return ids;
}

QList<QByteArray> RadioModemEngine::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

int RadioModemEngine::modemChannel() const {
  std::lock_guard lock(mutex_);
  return channel_;
}

uint8_t RadioModemEngine::powerCode() const {
  std::lock_guard lock(mutex_);
  return power_;
}

int RadioModemEngine::answerDelayMs() const {
  std::lock_guard lock(mutex_);
  return config_.answerDelayMs;
}
