// Starting other programs: the desktop's helpers, the cache tools of the
// service registration, and the programs the tests and benchmarks run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vlx {

// Where a child's standard streams lead.
struct ChildStreams {
  // False: the child shares this process's streams. True: standard input
  // reads /dev/null, standard output and error go to the files named below,
  // created or emptied with mode 0600 (to /dev/null when a name is empty).
  bool redirect = false;
  std::string output;
  std::string error;

  // Standard input from /dev/null, output and error into these files.
  static ChildStreams redirected(std::string output = {}, std::string error = {}) {
    return {true, std::move(output), std::move(error)};
  }
};

// Starts the program `argv[0]` (looked up in PATH when it holds no "/", empty
// entries of PATH skipped) with the arguments `argv`. The child's id, or -1
// when it cannot be started.
pid_t startProcess(const std::vector<std::string>& argv, const ChildStreams& streams = {});

// Waits for the child `pid` to end and gives its wait status; nothing when it
// cannot be waited for. With a `limit`, a child still running when the limit
// has passed is killed (and its status says so).
std::optional<int> waitForProcess(pid_t pid, std::optional<std::chrono::milliseconds> limit = std::nullopt);

// Starts `argv` as startProcess does, without waiting for it; an intermediate
// process starts it and ends at once, so it is never a child of ours to reap.
// False when it cannot be started.
bool spawnDetached(const std::vector<std::string>& argv, const ChildStreams& streams = {});

}  // namespace vlx
