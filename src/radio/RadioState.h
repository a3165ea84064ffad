#pragma once

#include <cstdint>

/// State of the radio side of the main window (`RadioState`), one small integer: it decides
/// which radio commands are enabled and whether late messages of the communication thread
/// are still handled.
enum RadioStateValue : uint8_t {
  RadioNotConnected = 0,
  RadioIdle = 1,  ///< modem connected, no command running
  RadioDownload = 2,
  RadioSyncTime = 3,
  RadioStartMeas = 4,
  RadioClearMem = 5,
  RadioSetPollPeriod = 6,
  RadioSetChannel = 7,
  RadioFileData = 8,  ///< radio data from a file shown
  RadioClosing = 9,   ///< the main window closes: late radio messages are ignored
};

/// States 2 to 7: a radio command runs.
constexpr bool RadioStateBusy(int state) { return state >= RadioDownload && state <= RadioSetChannel; }
