/*
 * Finds and starts the separate service program. offersDatabaseToText reports whether any XDG data
 * directory holds its desktop entry or D-Bus service file. serviceExecutable looks for the program
 * in the program folder, or beside the running executable when no folder was given. spawnReaped
 * starts a process and waits for it on a detached thread so its exit status is collected.
 */
#include "platform/desktop_services.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/desktop_workspace.h"

extern char** environ;

namespace vlx {

namespace {

constexpr char kServiceProgram[] = "vellix-service";

// True only for an existing regular file; a directory or a failed stat gives false.
bool isFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

DesktopServices::~DesktopServices() = default;

XdgDesktopServices::XdgDesktopServices(std::string programFolder) : programFolder_(std::move(programFolder)) {}

bool XdgDesktopServices::offersDatabaseToText() {
  for (const std::string& dir : xdgDataDirs()) {
    if (isFile(dir + "/applications/org.vellix.VellixService.desktop")) return true;
    if (isFile(dir + "/dbus-1/services/org.vellix.VellixService.service")) return true;
  }
  return false;
}

// Nothing unless the file exists, is regular and this process may execute it; an unreadable
// /proc/self/exe also gives nothing.
std::optional<std::string> XdgDesktopServices::serviceExecutable() {
  std::string folder = programFolder_;
  if (folder.empty()) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    folder = self.parent_path().string();
  }
  const std::string exe = folder + "/" + kServiceProgram;
  if (!isFile(exe) || access(exe.c_str(), X_OK) != 0) return std::nullopt;
  return exe;
}

// args[0] is used as a path, with no PATH search; the pointers point into `argv` and are used only
// before this returns.
bool spawnReaped(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  try {
    std::thread([pid] {
      // Retried only when interrupted by a signal; any other failure ends the wait.
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays unreaped until this program ends;
    // it was started all the same.
  }
  return true;
}

}  // namespace vlx
