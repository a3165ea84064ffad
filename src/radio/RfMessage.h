#pragma once

#include <cstdint>

struct CmdQuery;

/// Messages the radio side posts to the main window, numbered as the radio protocol's
/// window messages (WM_USER = 0x0400). They are delivered on the main thread in the order
/// they were posted.
enum RfMessageId : int {
  WM_RF_COUNTERS = 0x040A,       ///< w: SumFailureCnt, l: TotalBytes
  WM_RF_SIGNAL = 0x040B,         ///< w: logger index, l: signal byte
  WM_RF_ANSWER = 0x040C,         ///< query: the request that ended
  WM_RF_HANDLE_ANSWER = 0x040D,  ///< posted by the window to itself
  WM_RF_PROGRESS = 0x040E,       ///< w: new maximum or 0, l: 1 step / 0 reset
  WM_RF_PROGRESS_SHOW = 0x040F,  ///< w: 1 show / 0 hide
  WM_RF_DEV_STATUS = 0x0410,     ///< w: logger index, l: status 0..5
  WM_RF_PHASE = 0x0411,          ///< w: 0, 1 or 2
  WM_RF_ERROR_CODE = 0x0412,     ///< w: logger index, l: error code
  WM_RF_ATTEMPT = 0x0413,        ///< w: 1 show / 0 hide, l: arrow left in pixels or 0
  WM_RF_VOLTAGE = 0x0414,        ///< w: logger index, l: hundredths of a volt
  WM_RF_CURRENT_DEV = 0x0415,    ///< w: 1 mark / 0 unmark, l: logger index
  WM_RF_SENSORS = 0x0416,        ///< w: logger index, l: TkSn << 16 | sensor count
  WM_RF_PERIOD_COUNT = 0x0417,   ///< w: logger index, l: PeriodHours << 16 | StoredCount
};

struct RfMessage {
  int Msg = 0;
  int64_t WParam = 0;
  int64_t LParam = 0;
  /// WM_RF_ANSWER only: the request; it may already be unregistered (then it is ignored).
  const CmdQuery* Query = nullptr;
};
