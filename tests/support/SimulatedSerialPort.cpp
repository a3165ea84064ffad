/*
 * Plays a serial port in memory and guards every state change with mutex_. A write passes bytes to
 * the engine, which returns timed chunks. Each chunk is placed on a timeline that starts when the
 * line is free and adds the chunk's delay plus its transmit time. queuedBytes and read first move
 * every due chunk into rx_, so answers appear only as wall time passes. Fault switches, canned
 * replies and the stall flag override this path.
 */
#include "SimulatedSerialPort.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sim/RadioModemEngine.h"

// The caller must already hold mutex_, as every caller in this file does.
void SimulatedSerialPort::record(Event::Kind kind, const QByteArray& bytes, bool flag) {
  events_.append(Event{kind, bytes, flag, std::chrono::steady_clock::now()});
}

int SimulatedSerialPort::open(const QString& device) {
  std::lock_guard lock(mutex_);
  // An unplugged adapter wins over any configured open error.
  if (unplugged_) return ENOENT;
  if (openError_ != 0) return openError_;
  open_ = true;
  device_ = device;
  record(Event::Open);
  return 0;
}

void SimulatedSerialPort::close() {
  std::lock_guard lock(mutex_);
  if (!open_) return;
  open_ = false;
  record(Event::Close);
}

bool SimulatedSerialPort::isOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

int SimulatedSerialPort::readLineSettings() {
  std::lock_guard lock(mutex_);
  // Index order matches Step: ReadSettings 0, WriteSettings 1, Timeouts 2, QueueSizes 3.
  return !open_ || unplugged_ ? EIO : stepErrors_[0];
}

int SimulatedSerialPort::writeLineSettings(const SerialLineSettings&) {
  std::lock_guard lock(mutex_);
  return !open_ || unplugged_ ? EIO : stepErrors_[1];
}

int SimulatedSerialPort::setTimeouts(const SerialTimeouts&) {
  std::lock_guard lock(mutex_);
  return !open_ || unplugged_ ? EIO : stepErrors_[2];
}

int SimulatedSerialPort::setQueueSizes(int, int) {
  std::lock_guard lock(mutex_);
  return !open_ || unplugged_ ? EIO : stepErrors_[3];
}

bool SimulatedSerialPort::purge(bool rx, bool tx) {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_) return false;
  // A receive purge also drops answers held by a stall, but leaves scheduled_ untouched.
  if (rx) {
    rx_.clear();
    held_.clear();
  }
  record(Event::Purge, {}, rx);
  Q_UNUSED(tx);
  return true;
}

bool SimulatedSerialPort::setRts(bool on) {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_) return false;
  rts_ = on;
  record(Event::Rts, {}, on);
  return true;
}

bool SimulatedSerialPort::setDtr(bool on) {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_) return false;
  dtr_ = on;
  record(Event::Dtr, {}, on);
  return true;
}

// The caller must hold mutex_. Chunks are delivered strictly in order, and delivery stops at the
// first chunk that is not yet due.
void SimulatedSerialPort::deliverDue() {
  const auto now = std::chrono::steady_clock::now();
  while (!scheduled_.isEmpty() && scheduled_.front().at <= now) rx_.append(scheduled_.takeFirst().bytes);
}

int SimulatedSerialPort::queuedBytes() {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_) return -1;
  deliverDue();
  // A backlog larger than 4096 bytes is reported as 4096.
  return static_cast<int>(std::min<qsizetype>(rx_.size(), 4096));
}

int SimulatedSerialPort::read(uint8_t* buffer, int count) {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_ || count < 0) return -1;
  deliverDue();
  const int n = static_cast<int>(std::min<qsizetype>(count, rx_.size()));
  std::memcpy(buffer, rx_.constData(), static_cast<size_t>(n));
  record(Event::Read, rx_.left(n));
  rx_.remove(0, n);
  return n;
}

int SimulatedSerialPort::write(const uint8_t* buffer, int count) {
  std::lock_guard lock(mutex_);
  if (!open_ || unplugged_ || writeFails_ || count < 0) return -1;
  const QByteArray bytes(reinterpret_cast<const char*>(buffer), count);
  record(Event::Write, bytes);
  // A canned reply replaces the engine's answer. It arrives with no delay, or is held while the
  // port is stalled.
  if (!replies_.isEmpty()) {
    (stalled_ ? held_ : rx_).append(replies_.takeFirst());
    return count;
  }
  // With no engine, the written bytes are recorded and then dropped.
  if (!engine_) return count;
  const std::vector<RadioSimChunk> chunks = engine_->receiveTimed(bytes, RadioLineState{true, rts_, dtr_});
  const int baud = engine_->lineBaud();
  // The modem sends one thing at a time: a new answer starts once the line is free.
  auto at = std::max(std::chrono::steady_clock::now(), lineFree_);
  for (const RadioSimChunk& chunk : chunks) {
    if (stalled_) {
      held_.append(chunk.bytes);
      continue;
    }
    at += std::chrono::milliseconds(chunk.delayMs);
    // This counts ten bits per byte. For example, 10 bytes at 9600 baud take 10×10,000,000/9600 ≈
    // 10,416 µs.
    if (baud > 0) at += std::chrono::microseconds(chunk.bytes.size() * 10'000'000LL / baud);
    // Bytes go straight to rx_ only when nothing is scheduled ahead of them, so they cannot
    // overtake an earlier answer.
    if (chunk.delayMs == 0 && baud == 0 && scheduled_.isEmpty())
      rx_.append(chunk.bytes);
    else
      scheduled_.append(Scheduled{at, chunk.bytes});
  }
  // A write that produced no chunks leaves the line-free time as it was.
  if (!chunks.empty()) lineFree_ = at;
  return count;
}

void SimulatedSerialPort::setOpenError(int error) {
  std::lock_guard lock(mutex_);
  openError_ = error;
}

void SimulatedSerialPort::setStepError(Step step, int error) {
  std::lock_guard lock(mutex_);
  stepErrors_[static_cast<int>(step)] = error;
}

void SimulatedSerialPort::setWriteFails(bool fails) {
  std::lock_guard lock(mutex_);
  writeFails_ = fails;
}

void SimulatedSerialPort::setStalled(bool stalled) {
  std::lock_guard lock(mutex_);
  stalled_ = stalled;
  // On release, held bytes land immediately after what rx_ already holds, without their original
  // timing.
  if (!stalled) {
    rx_.append(held_);
    held_.clear();
  }
}

void SimulatedSerialPort::unplug() {
  std::lock_guard lock(mutex_);
  unplugged_ = true;
}

void SimulatedSerialPort::queueRx(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  rx_.append(bytes);
}

void SimulatedSerialPort::replyOnce(const QByteArray& bytes) {
  std::lock_guard lock(mutex_);
  replies_.append(bytes);
}

QList<SimulatedSerialPort::Event> SimulatedSerialPort::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

QByteArray SimulatedSerialPort::written() const {
  std::lock_guard lock(mutex_);
  QByteArray all;
  for (const Event& e : events_)
    if (e.kind == Event::Write) all.append(e.bytes);
  return all;
}

QString SimulatedSerialPort::openedDevice() const {
  std::lock_guard lock(mutex_);
  return device_;
}

bool SimulatedSerialPort::rts() const {
  std::lock_guard lock(mutex_);
  return rts_;
}

bool SimulatedSerialPort::dtr() const {
  std::lock_guard lock(mutex_);
  return dtr_;
}
