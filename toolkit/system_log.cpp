/*
 * Routes log lines to a replaceable sink function, kept behind a mutex, or otherwise to syslog(3),
 * opened once on first use.
 */
#include "toolkit/system_log.h"

#include <syslog.h>

#include <mutex>

namespace vlx {

namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

std::function<void(const std::string&)>& sink() {
  static std::function<void(const std::string&)> s;
  return s;
}

}  // namespace

void systemLog(const std::string& line) {
  // The sink is copied under the lock and called outside it, so a sink may itself log or replace
  // the sink without deadlock.
  std::function<void(const std::string&)> replacement;
  {
    std::lock_guard lock(sinkMutex());
    replacement = sink();
  }
  if (replacement) {
    replacement(line);
    return;
  }
  // The identity defaults to the program's name.
  static std::once_flag opened;
  // Runs once per process, and only when a line actually goes to syslog.
  std::call_once(opened, [] { openlog(nullptr, LOG_PID, LOG_USER); });
  syslog(LOG_NOTICE, "%s", line.c_str());
}

void setSystemLogSink(std::function<void(const std::string&)> replacement) {
  std::lock_guard lock(sinkMutex());
  sink() = std::move(replacement);
}

}  // namespace vlx
