#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include "base/Clock.h"

/// The machine's clock set to a chosen start: it runs on from there as the real one does, so
/// a test of today's date can start at noon and never cross midnight, while its time-outs
/// still pass.
class ShiftedClock : public Clock {
 public:
  explicit ShiftedClock(QDateTime start) : start_(std::move(start)) { elapsed_.start(); }
  /// Today at noon.
  static ShiftedClock noonToday() { return ShiftedClock(QDateTime(QDate::currentDate(), QTime(12, 0))); }
  QDateTime now() const override { return start_.addMSecs(elapsed_.elapsed()); }

 private:
  QDateTime start_;
  QElapsedTimer elapsed_;
};
