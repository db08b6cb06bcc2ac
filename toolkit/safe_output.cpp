#include "toolkit/safe_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/path_utils.h"

namespace {

// The temporary file being written, for the interrupt handler. Only the
// main thread writes files this way, one at a time.
char activeTemporary[4096];
volatile std::sig_atomic_t hasActiveTemporary = 0;

void removeOnSignal(int signo) {
  if (hasActiveTemporary) unlink(activeTemporary);
  std::signal(signo, SIG_DFL);
  raise(signo);
}

void installSignalCleanup() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int signo : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    sigaction(signo, nullptr, &old);
    // Leave a signal the program ignores (run under nohup, say) ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
  }
}

void setActive(const std::string& path) {
  hasActiveTemporary = 0;
  if (path.size() >= sizeof activeTemporary) return;
  std::memcpy(activeTemporary, path.c_str(), path.size() + 1);
  hasActiveTemporary = 1;
}

}  // namespace

SafeOutput::SafeOutput(std::string target, std::string temporary, FILE* stream)
    : target_(std::move(target)), temporary_(std::move(temporary)), stream_(stream) {}

std::unique_ptr<SafeOutput> SafeOutput::create(const std::string& target) {
  installSignalCleanup();
  std::string pattern = vlx::deletingLastPathComponent(target) + "/.vellix-XXXXXX";
  // An interrupt between creating the file and registering it would leave
  // it behind: hold the signals back until it is registered.
  sigset_t interrupts;
  sigset_t previous;
  sigemptyset(&interrupts);
  sigaddset(&interrupts, SIGINT);
  sigaddset(&interrupts, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &interrupts, &previous);
  // mkstemp creates the file exclusively (O_CREAT | O_EXCL), so it never
  // follows a symbolic link planted under the name.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) setActive(pattern);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return nullptr;
  mode_t mode;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  FILE* stream = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!stream) {
    close(fd);
    unlink(pattern.c_str());
    hasActiveTemporary = 0;
    return nullptr;
  }
  return std::unique_ptr<SafeOutput>(new SafeOutput(target, pattern, stream));
}

SafeOutput::~SafeOutput() { discard(); }

bool SafeOutput::commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fileno(stream_)) == 0;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) unlink(temporary_.c_str());
  hasActiveTemporary = 0;
  temporary_.clear();
  return ok;
}

void SafeOutput::discard() {
  if (stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  hasActiveTemporary = 0;
}
