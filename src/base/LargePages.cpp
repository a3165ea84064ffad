#include "base/LargePages.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

void LargePages::prefer(const void* begin, const void* end) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto first = reinterpret_cast<uintptr_t>(begin);
  const auto from = (first + Size - 1) & ~uintptr_t(Size - 1);
  const auto to = reinterpret_cast<uintptr_t>(end) & ~uintptr_t(Size - 1);
  if (to <= from) return;
  void* const start = const_cast<char*>(static_cast<const char*>(begin)) + (from - first);
  // Only a hint: a range the kernel refuses, or one that is partly unmapped, stays as it was.
  if (madvise(start, to - from, MADV_HUGEPAGE) != 0) return;
  // Pages already touched inside the range (the allocator's own headers, say) keep small
  // pages for their whole 2 MiB at later touches; gather them into large pages now.
  // MADV_COLLAPSE came with Linux 6.1; older kernels refuse it and nothing changes.
  constexpr int kCollapse = 25;
  (void)madvise(start, to - from, kCollapse);
#else
  (void)begin;
  (void)end;
#endif
}

void LargePages::populate(void* begin, void* end) {
#ifdef __linux__
  constexpr uintptr_t kPage = 4096;
  const auto first = reinterpret_cast<uintptr_t>(begin);
  const auto from = (first + kPage - 1) & ~(kPage - 1);
  const auto to = reinterpret_cast<uintptr_t>(end) & ~(kPage - 1);
  if (to <= from) return;
  // MADV_POPULATE_WRITE came with Linux 5.14; older kernels refuse it and the pages come at
  // first touch as before.
  constexpr int kPopulateWrite = 23;
  (void)madvise(static_cast<char*>(begin) + (from - first), to - from, kPopulateWrite);
#else
  (void)begin;
  (void)end;
#endif
}
