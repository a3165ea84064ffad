#include "radio/ThreadLog.h"

#include <QFile>

#include "base/Clock.h"
#include "base/DateTimeValue.h"

ThreadLog::ThreadLog(const Clock& clock, QString fileName) : clock_(clock), fileName_(std::move(fileName)) {}

void ThreadLog::append(const QString& text) {
  const QString line = DateTimeValue::traceStamp(clock_.now()) + QStringLiteral(": ") + text;
  std::lock_guard lock(mutex_);
  lines_.append(line);
  if (lines_.size() <= kMaxHeldLines) return;
  // A full list goes to the file whatever the logging switch says: a link that logs this
  // much is in trouble, and that is when its lines are wanted.
  writeHeldLocked();
}

void ThreadLog::setWriting(bool on) {
  std::lock_guard lock(mutex_);
  writing_ = on;
}

bool ThreadLog::writing() const {
  std::lock_guard lock(mutex_);
  return writing_;
}

void ThreadLog::flush() {
  std::lock_guard lock(mutex_);
  writeHeldLocked();
}

void ThreadLog::drop() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void ThreadLog::endOfRequest(bool verbose) {
  std::lock_guard lock(mutex_);
  if (verbose) writeHeldLocked();
  lines_.clear();
}

QStringList ThreadLog::heldLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

void ThreadLog::writeHeldLocked() {
  // A failed write loses the lines: memory stays bounded, and the link does not depend on
  // its log.
  if (!lines_.isEmpty()) {
    QFile file(fileName_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
      const QString stamp = DateTimeValue::traceStamp(clock_.now()) + QStringLiteral(": ");
      QByteArray bytes;
      for (const QString& line : std::as_const(lines_)) bytes += (stamp + line + QStringLiteral("\r\n")).toLocal8Bit();
      file.write(bytes);
    }
  }
  lines_.clear();
}
