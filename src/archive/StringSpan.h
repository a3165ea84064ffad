#pragma once

#include <cstdint>
#include <vector>

/// What the catalogue shows of a thermal string's record: its first and last time, how many
/// measurements, its measurement period and the gaps in it. Times are seconds.
struct StringSpan {
  struct Gap {
    int64_t from = 0;  ///< the last measurement before the gap
    int64_t to = 0;    ///< the first one after it
  };

  int64_t first = 0;
  int64_t last = 0;
  int64_t count = 0;
  /// The usual step between measurements: the median of the steps (0 with fewer than two).
  int64_t period = 0;
  /// Steps longer than three periods, in time order.
  std::vector<Gap> gaps;

  /// The span of times in ascending order (equal times allowed).
  static StringSpan of(const std::vector<int64_t>& times);
};
