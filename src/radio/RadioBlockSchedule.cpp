/*
 * Plans a logger's download as record positions counted back from its newest record, handed out
 * one block at a time. plan() must run first to size the window and the first block; advance()
 * then takes each received block off what is left.
 */
#include "radio/RadioBlockSchedule.h"

#include <algorithm>

#include "base/DateTimeValue.h"
#include "base/Rounding.h"
#include "radio/RadioBlockDecoder.h"

void RadioBlockSchedule::plan(int sensorCount, int periodHours, int storedCount, int packetSize, const Window& window,
                              const QDateTime& now) {
  int start = 0;
  int end = 0;
  if (window.allData) {
    start = storedCount;
  } else {
    const double nowDays = DateTimeValue::fromQDateTime(now);
    const auto back = [&](const QDateTime& t) {
      return static_cast<int>(RoundHalfEven((nowDays - DateTimeValue::fromQDateTime(t)) * 24.0 / periodHours));
    };
    start = back(window.begin);
    end = back(window.finish);
  }
  start = std::min(start, storedCount);
  // A finish after the logger's clock names positions before the newest record: the
  // window ends at the newest.
  end = std::clamp(end, 0, storedCount);
  left_ = start - end;
  // Block bytes over record bytes: packet setting 1 and 10 sensors give 2048 / 30 = 68 records,
  // fewer when less of the window is left.
  count_ = std::min({(512 << (3 - packetSize)) / RadioRecordSize(sensorCount), left_, start});
  start_ = start - count_;
}

void RadioBlockSchedule::advance() {
  left_ -= count_;
  count_ = std::min(count_, left_);
  start_ -= count_;
}

int RadioBlockSchedule::blocks() const { return static_cast<int>(left_ / static_cast<double>(count_) + 0.999999); }
