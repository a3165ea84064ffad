#pragma once

#include <csignal>
#include <sys/resource.h>

/// Limits the size of every file this process writes for as long as the object lives, so a
/// write past the limit fails as it would on a full disk (the limit's signal is ignored, so
/// the write returns an error instead of ending the process). Restores both on destruction.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  struct sigaction oldAction_ {};
};
