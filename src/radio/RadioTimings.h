#pragma once

/// Periods of the polling engine's timers, in milliseconds. The defaults are the link's;
/// tests shorten the logger time-out so they need not wait a minute.
struct RadioTimings {
  int readStreamMs = 50;  ///< receive poll (TimerReadStream)
  int skipDevMs = 60000;  ///< a silent logger is abandoned after this long (TimerSkipDev)
  int executeMs = 200;    ///< pause of the request loop (Execute)
};
