#pragma once

#include <QDateTime>

/// The record numbers a USB download asks for, and the rules of its two date pickers.
/// Records are numbered 1 .. total, the newest last, one every measurement period.
class UsbDownloadRange {
 public:
  int first = 0;
  int last = 0;

  bool empty() const { return first < 1 || last < first; }

  /// The whole memory: 1 .. total (empty when the logger holds nothing).
  static UsbDownloadRange all(int total);

  /// The records between two dates, counted back from now by the measurement period: a date
  /// k whole periods before now is record total - k, and a date further back than the
  /// oldest record is record 1. The end is cut to the newest record, so a range reaching
  /// into the future never asks for records that do not exist; a range that starts after
  /// the newest record is empty. A period of 0 hours places no record in time: the range is
  /// then the whole memory.
  static UsbDownloadRange byDates(int total, int periodHours, const QDateTime& now, const QDateTime& from,
                                  const QDateTime& to);

  /// The start-date calendar closed on d: no later than now, then cut to the start of its day.
  static QDateTime firstPickerClosed(const QDateTime& d, const QDateTime& now);
  /// The end-date calendar closed on d: no later than now; a day before today ends at
  /// 23:59:59, today ends now.
  static QDateTime lastPickerClosed(const QDateTime& d, const QDateTime& now);
};
