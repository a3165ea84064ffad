#pragma once

#include <cstdint>
#include <variant>

struct CmdQuery;

/// What the communication thread tells the window side, one value type per kind. The values
/// reach the main thread in the order they were posted. Logger numbers are indices into the
/// request's list.
namespace RadioEvents {

/// Resends so far and bytes received in the running request.
struct Counters {
  int failures = 0;
  int bytes = 0;
};

/// Signal byte of the last packet from a logger.
struct Signal {
  int logger = 0;
  uint8_t level = 0;
};

/// A request ended; query may already be unregistered (then it is ignored).
struct Answer {
  const CmdQuery* query = nullptr;
};

/// The progress bar starts over; a maximum of 0 keeps the current one.
struct ProgressReset {
  int maximum = 0;
};

/// The progress bar moves one step on.
struct ProgressStep {};

/// The progress bar and the current logger's status are shown for a request, or hidden at
/// its end.
struct ProgressShown {
  bool shown = false;
};

/// A logger's exchange status: 0 not asked yet, 1 command sent, 2 loading, 3 loaded part of
/// the way, 4 done, 5 nothing to give.
struct LoggerStatus {
  int logger = 0;
  int status = 0;
};

enum class Phase : uint8_t { Idle, Searching, Loading };

/// What the running request is doing.
struct PhaseChanged {
  Phase phase = Phase::Idle;
};

/// The error code of a logger's header.
struct ErrorCode {
  int logger = 0;
  int code = 0;
};

/// Attempt 1, 2 or 3 of the search strategy is running.
struct AttemptStarted {
  int attempt = 1;
};

/// No attempt runs any more: a request starts afresh.
struct AttemptsEnded {};

/// A logger's battery voltage, hundredths of a volt.
struct Voltage {
  int logger = 0;
  int hundredths = 0;
};

/// The logger the thread is serving, marked; or the mark taken off at the end.
struct CurrentLogger {
  int logger = 0;
  bool marked = false;
};

/// The thermal string of a logger's header.
struct Sensors {
  int logger = 0;
  uint16_t tkSerial = 0;
  int sensorCount = 0;
};

/// The poll period and stored record count of a logger's header.
struct PeriodCount {
  int logger = 0;
  int periodHours = 1;
  int storedCount = 0;
};

}  // namespace RadioEvents

using RadioEvent = std::variant<RadioEvents::Counters, RadioEvents::Signal, RadioEvents::Answer,
                                RadioEvents::ProgressReset, RadioEvents::ProgressStep, RadioEvents::ProgressShown,
                                RadioEvents::LoggerStatus, RadioEvents::PhaseChanged, RadioEvents::ErrorCode,
                                RadioEvents::AttemptStarted, RadioEvents::AttemptsEnded, RadioEvents::Voltage,
                                RadioEvents::CurrentLogger, RadioEvents::Sensors, RadioEvents::PeriodCount>;

/// Builds a visitor from lambdas, one per event kind handled.
template <typename... Handlers>
struct RadioEventVisitor : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
RadioEventVisitor(Handlers...) -> RadioEventVisitor<Handlers...>;
