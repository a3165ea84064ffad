#pragma once

#include <QDateTime>

/// Source of the current local date-time. Logic that reads the clock takes one of these,
/// so date windows and clock commands are deterministic in tests.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual QDateTime now() const = 0;

  /// The machine's clock.
  static Clock& system();
};
