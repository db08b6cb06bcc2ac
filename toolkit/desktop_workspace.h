// The workspace on a Linux desktop: an application named by its desktop
// entry's Name opens a file (its Exec line run with the field codes
// expanded), xdg-open opens URLs, and names are the file system's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/widgets.h"

namespace vlx {

class DesktopWorkspace : public Workspace {
 public:
  bool openFile(const std::string& path, const std::string& appName, bool deactivate) override;
  bool openURL(const std::string& url) override;
  std::u16string displayNameAtPath(const std::string& path) override;
  std::optional<std::vector<std::u16string>> componentsToDisplayForPath(const std::string& path) override;
};

// The user's XDG data folder: XDG_DATA_HOME, else ~/.local/share. A relative
// value of either variable is ignored, as the XDG Base Directory rules ask;
// empty when neither names an absolute folder.
std::string xdgDataHome();
// The XDG data folders in their order of precedence: the user's
// (xdgDataHome, when there is one), then XDG_DATA_DIRS (by default
// /usr/local/share:/usr/share), its relative entries ignored.
std::vector<std::string> xdgDataDirs();
// The desktop entry whose Name is `appName`, searched in the XDG data folders
// in their order of precedence; its path, or nothing.
std::optional<std::string> findDesktopEntryNamed(const std::string& appName);
// The command line of a desktop entry's Exec value for opening `path`: the
// value split into arguments by its quoting rules, the field codes expanded.
// Nothing (and why in `refusal`) when the value is malformed, names no
// program, or puts a field code of the file (%f, %F, %u, %U) in a quoted
// argument with more text, where the file's name could become part of a
// command.
std::optional<std::vector<std::string>> expandExec(const std::string& exec, const std::string& path,
                                                   const std::string& name, const std::string& icon,
                                                   const std::string& entryPath, std::string* refusal = nullptr);

}  // namespace vlx
