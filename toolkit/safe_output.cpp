#include "toolkit/safe_output.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/path_utils.h"

namespace {

// The named temporary file that exists for the moment, for the interrupt
// handler. Only the main thread writes files this way, one at a time.
char activeTemporary[4096];
volatile std::sig_atomic_t hasActiveTemporary = 0;

// The signals that end the program and remove the named temporary file
// first: an interrupt from the keyboard, a request to end, and the terminal
// closing (SIGHUP) during a conversion.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeOnSignal(int signo) {
  if (hasActiveTemporary) unlink(activeTemporary);
  std::signal(signo, SIG_DFL);
  raise(signo);
}

void installSignalCleanup() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int signo : kCleanupSignals) {
    struct sigaction old {};
    sigaction(signo, nullptr, &old);
    // Leave a signal the program ignores (run under nohup, say) ignored.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = removeOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
  }
}

// Holds the cleanup signals back while alive, so that a named file is never
// created without being registered for removal.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signo : kCleanupSignals) sigaddset(&held, signo);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() {
    const int saved = errno;
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = saved;
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

void setActive(const std::string& path) {
  hasActiveTemporary = 0;
  if (path.size() >= sizeof activeTemporary) return;
  std::memcpy(activeTemporary, path.c_str(), path.size() + 1);
  hasActiveTemporary = 1;
}

// Removes `path` without changing errno.
void removeQuietly(const std::string& path) {
  const int saved = errno;
  unlink(path.c_str());
  errno = saved;
}

// `folder` + "/.vellix-" and six random letters or digits.
std::string temporaryNameIn(const std::string& folder) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No random bytes: vary the name by the clock and the process instead.
    const uint64_t seed = static_cast<uint64_t>(getpid()) * 2654435761u ^ static_cast<uint64_t>(clock());
    for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(seed >> (8 * i));
  }
  std::string name = folder + "/.vellix-";
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

// The mode the new file gets: that of the file it replaces, else the default
// mode of a new file.
mode_t modeFor(const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// An unnamed file in `folder` that can be given a name later through
// /proc/self/fd; -1 when the file system (or the system) cannot make one.
// `unsupported` tells a file system without unnamed files from an error that
// a named file would meet too.
int openUnnamed(const std::string& folder, bool& unsupported) {
  unsupported = false;
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return -1;
  }
  // Naming it needs /proc; without it, the named way.
  struct stat st {};
  if (stat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &st) != 0) {
    close(fd);
    unsupported = true;
    return -1;
  }
  return fd;
}

// Gives the unnamed file `fd` the name `target`: directly when nothing stands
// there, else under a temporary name that is then renamed over it.
bool linkUnnamed(int fd, const std::string& target) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  const std::string folder = vlx::deletingLastPathComponent(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = temporaryNameIn(folder);
    bool linked;
    {
      const SignalsHeld held;
      linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (linked) setActive(temporary);
    }
    if (!linked) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool renamed = std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!renamed) removeQuietly(temporary);
    hasActiveTemporary = 0;
    return renamed;
  }
  return false;
}

}  // namespace

SafeOutput::SafeOutput(std::string target, std::string temporary, FILE* stream)
    : target_(std::move(target)), temporary_(std::move(temporary)), stream_(stream), unnamed_(temporary_.empty()) {}

std::unique_ptr<SafeOutput> SafeOutput::create(const std::string& target, Naming naming) {
  installSignalCleanup();
  // A folder at the target could never be replaced by a file.
  struct stat st {};
  if (lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  const std::string folder = vlx::deletingLastPathComponent(target);
  const mode_t mode = modeFor(target);

  std::string temporary;
  int fd = -1;
  if (naming == Naming::unnamedWherePossible) {
    bool unsupported = false;
    fd = openUnnamed(folder, unsupported);
    if (fd < 0 && !unsupported) return nullptr;
  }
  if (fd < 0) {
    // A named temporary file. mkstemp creates it exclusively (O_CREAT |
    // O_EXCL), so it never follows a symbolic link planted under the name;
    // it is registered for removal before an interrupt can come.
    temporary = folder + "/.vellix-XXXXXX";
    const SignalsHeld held;
    fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    setActive(temporary);
  }
  FILE* stream = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!stream) {
    const int saved = errno;
    close(fd);
    if (!temporary.empty()) unlink(temporary.c_str());
    hasActiveTemporary = 0;
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<SafeOutput>(new SafeOutput(target, std::move(temporary), stream));
}

SafeOutput::~SafeOutput() { discard(); }

bool SafeOutput::commit() {
  if (!stream_) return false;
  bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_) && fsync(fileno(stream_)) == 0;
  int error = ok ? 0 : (errno != 0 ? errno : EIO);
  // The descriptor of an unnamed file outlives the stream, to give the file
  // its name once the stream has closed without error.
  const int fd = unnamed_ && ok ? dup(fileno(stream_)) : -1;
  if (unnamed_ && ok && fd < 0) {
    ok = false;
    error = errno;
  }
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  stream_ = nullptr;
  if (unnamed_) {
    // Unnamed, a file that fails goes with its last descriptor.
    if (ok && !linkUnnamed(fd, target_)) {
      ok = false;
      error = errno;
    }
    if (fd >= 0) close(fd);
  } else {
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      ok = false;
      error = errno;
    }
    if (!ok) unlink(temporary_.c_str());
    hasActiveTemporary = 0;
    temporary_.clear();
  }
  if (!ok) errno = error;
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
