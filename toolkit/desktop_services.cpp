/*
 * Answers the DesktopServices questions on a freedesktop system by probing files.
 * offersDatabaseToText walks xdgDataDirs in order and stops at the first folder holding either
 * file. serviceExecutable looks in the configured folder, or, when that is empty, in the folder of
 * the running program as /proc/self/exe gives it.
 */
#include "toolkit/desktop_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "toolkit/desktop_workspace.h"

namespace vlx {

namespace {

constexpr char kServiceProgram[] = "vellix-service";

// Since stat follows symbolic links, a link to a regular file counts, while a folder or a missing
// path gives false.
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

std::optional<std::string> XdgDesktopServices::serviceExecutable() {
  std::string folder = programFolder_;
  if (folder.empty()) {
    std::error_code ec;
    // read_symlink reports failure through ec rather than throwing, so an unreadable link means no
    // executable.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    folder = self.parent_path().string();
  }
  const std::string exe = folder + "/" + kServiceProgram;
  // isFile keeps a folder named vellix-service from passing, since access with X_OK also succeeds
  // for searchable folders.
  if (!isFile(exe) || access(exe.c_str(), X_OK) != 0) return std::nullopt;
  return exe;
}

}  // namespace vlx
