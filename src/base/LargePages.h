#pragma once

#include <cstddef>

/// A hint to the system that a large block of memory about to be filled would be better
/// served by large pages. On the virtual machines the program runs on, the first touch of
/// every fresh 4 KiB page traps to the host and costs 10-15 microseconds, more than the work
/// done on the page; a 2 MiB page costs one such trap. Never changes what the memory holds.
class LargePages {
 public:
  static constexpr size_t Size = size_t(2) << 20;

  /// Asks for large pages over the whole large pages inside [begin, end); does nothing
  /// where the system has no such hint or the range holds no whole large page.
  static void prefer(const void* begin, const void* end);

  /// Maps in the whole small pages inside [begin, end) of a fresh block with one call, in place
  /// of one trap per page at the first touch; does nothing where the system cannot.
  static void populate(void* begin, void* end);
};
