#include "toolkit/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace vlx {

namespace {

// The program `name` as PATH finds it: the first executable regular file of
// that name in its folders (by default /bin and /usr/bin). An empty entry is
// skipped rather than taken as the current folder. Empty when none is found.
std::string findInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/bin:/usr/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Everything a start needs, prepared beforehand: between a fork and the
// start nothing may allocate, since another thread may hold the allocator.
class Spawn {
 public:
  Spawn(const std::vector<std::string>& argv, const ChildStreams& streams) : args_(argv) {
    if (!args_.empty()) program_ = args_[0].find('/') == std::string::npos ? findInPath(args_[0]) : args_[0];
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    if (!streams.redirect) return;
    posix_spawn_file_actions_init(&actions_);
    hasActions_ = true;
    const auto orNull = [](const std::string& file) { return file.empty() ? "/dev/null" : file.c_str(); };
    posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions_, 1, orNull(streams.output), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions_, 2, orNull(streams.error), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~Spawn() {
    if (hasActions_) posix_spawn_file_actions_destroy(&actions_);
  }
  Spawn(const Spawn&) = delete;
  Spawn& operator=(const Spawn&) = delete;

  pid_t start() const {
    if (program_.empty()) return -1;
    pid_t pid = -1;
    const int rc =
        posix_spawn(&pid, program_.c_str(), hasActions_ ? &actions_ : nullptr, nullptr, argv_.data(), environ);
    return rc == 0 ? pid : -1;
  }

 private:
  std::vector<std::string> args_;
  std::string program_;  // the path started
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_{};
  bool hasActions_ = false;
};

}  // namespace

pid_t startProcess(const std::vector<std::string>& argv, const ChildStreams& streams) {
  return Spawn(argv, streams).start();
}

std::optional<int> waitForProcess(pid_t pid, std::optional<std::chrono::milliseconds> limit) {
  if (pid <= 0) return std::nullopt;
  int status = 0;
  if (!limit) {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return std::nullopt;
    }
    return status;
  }
  const auto deadline = std::chrono::steady_clock::now() + *limit;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      return waitForProcess(pid);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool spawnDetached(const std::vector<std::string>& argv, const ChildStreams& streams) {
  if (argv.empty()) return false;
  const Spawn spawn(argv, streams);
  const pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) _exit(spawn.start() > 0 ? 0 : 1);
  const std::optional<int> status = waitForProcess(middle);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace vlx
