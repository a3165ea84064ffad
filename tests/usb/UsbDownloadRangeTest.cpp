#include <gtest/gtest.h>

#include "TestSupport.h"
#include "usb/UsbDownloadRange.h"

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));

struct RangeCase {
  const char* name;
  int total;
  int period;
  QDateTime from, to;
  int first, last;
};

// Dates count back from now by whole periods: k periods back is record total - k.
TEST(UsbDownloadRange, RecordsOfADateRange) {
  const RangeCase cases[] = {
      {"both dates before the oldest record", 5, 8, kNow.addDays(-30), kNow.addDays(-20), 1, 1},
      {"the last day of an 8-hour logger", 100, 8, kNow.addDays(-1), kNow, 97, 100},
      {"a part-period back still counts as the newest", 100, 8, kNow.addSecs(-7 * 3600), kNow, 100, 100},
      {"an end in the future stops at the newest record", 10, 1, kNow.addSecs(-3 * 3600), kNow.addDays(2), 7, 10},
      {"a start before the oldest record starts at 1", 10, 1, kNow.addDays(-100), kNow.addSecs(-5 * 3600), 1, 5},
      {"a period of 0 hours places nothing in time: everything", 40, 0, kNow.addDays(-1), kNow, 1, 40},
  };
  for (const auto& c : cases) {
    const UsbDownloadRange r = UsbDownloadRange::byDates(c.total, c.period, kNow, c.from, c.to);
    EXPECT_EQ(r.first, c.first) << c.name;
    EXPECT_EQ(r.last, c.last) << c.name;
    EXPECT_FALSE(r.empty()) << c.name;
  }
}

TEST(UsbDownloadRange, AllDataAndEmptyRanges) {
  const UsbDownloadRange all = UsbDownloadRange::all(5);
  EXPECT_EQ(all.first, 1);
  EXPECT_EQ(all.last, 5);
  // A range wholly after the newest record (a clock ahead of the logger's) finds nothing,
  // and so does an empty memory.
  EXPECT_TRUE(UsbDownloadRange::byDates(10, 1, kNow, kNow.addDays(1), kNow.addDays(2)).empty());
  EXPECT_TRUE(UsbDownloadRange::byDates(0, 8, kNow, kNow.addDays(-1), kNow).empty());
  EXPECT_TRUE(UsbDownloadRange::all(0).empty());
}

TEST(UsbDownloadRange, CalendarRules) {
  const QDate today = kNow.date();
  // Start: never past now, then the start of its day.
  EXPECT_EQ(UsbDownloadRange::firstPickerClosed(QDateTime(today.addDays(-3), QTime(17, 30)), kNow),
            QDateTime(today.addDays(-3), QTime(0, 0)));
  EXPECT_EQ(UsbDownloadRange::firstPickerClosed(kNow.addDays(4), kNow), QDateTime(today, QTime(0, 0)));
  // End: an earlier day ends at 23:59:59, today (or a day ahead) ends now.
  EXPECT_EQ(UsbDownloadRange::lastPickerClosed(QDateTime(today.addDays(-1), QTime(3, 0)), kNow),
            QDateTime(today.addDays(-1), QTime(23, 59, 59)));
  EXPECT_EQ(UsbDownloadRange::lastPickerClosed(QDateTime(today, QTime(1, 0)), kNow), kNow);
  EXPECT_EQ(UsbDownloadRange::lastPickerClosed(kNow.addDays(2), kNow), kNow);
}

}  // namespace
