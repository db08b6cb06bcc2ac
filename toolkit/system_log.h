// The system log: lines go to syslog(3) under the program's name, or to a
// sink that a test puts in its place.
#pragma once

#include <functional>
#include <string>

namespace vlx {

// Writes `line` to the system log.
void systemLog(const std::string& line);
// Sends the lines to `sink` from now on; an empty function restores syslog.
void setSystemLogSink(std::function<void(const std::string&)> sink);

}  // namespace vlx
