// Test helper: while alive, this process (and every program it starts
// meanwhile) can write no more than `bytes` bytes into any regular file; a
// longer write fails with EFBIG, as a write fails on a full disk. Unlike
// permissions, the limit holds for root too. SIGXFSZ is ignored meanwhile,
// so that the write fails rather than ending the process.
#pragma once

#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

namespace vlx::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes = 0) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old_;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) ADD_FAILURE() << "setrlimit failed";
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_ {};
  void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace vlx::testing
