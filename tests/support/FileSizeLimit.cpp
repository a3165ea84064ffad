/*
 * Ignores SIGXFSZ and lowers the soft file-size limit to the smaller of bytes and the current
 * limit; the destructor restores both saved settings.
 */
#include "FileSizeLimit.h"

#include <algorithm>

#include <gtest/gtest.h>

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction_), 0);
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
  rlimit small = old_;
  small.rlim_cur = std::min(bytes, old_.rlim_cur);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  sigaction(SIGXFSZ, &oldAction_, nullptr);
}
