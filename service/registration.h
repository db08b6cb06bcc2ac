// How the desktop learns of Vellix Service: a desktop entry (its actions and
// the "Open With" offer for databases), a D-Bus service file for the bus name
// org.vellix.VellixService, a Dolphin service menu and a GNOME Files script.
// The same contents serve the per-user registration ("vellix-service -u")
// and the files installed system-wide with the build.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vlx {

// One file through which the desktop offers the service program.
struct ServiceFile {
  std::string relativePath;  // below an XDG data folder
  std::string contents;
  mode_t mode;
};

// The files that offer the service program at `serviceExecutable` (an
// absolute path). With `perUserOnly` false, the GNOME Files script (which
// exists only in a user's data folder) is left out. The desktop entry's and
// the service menu's texts carry the translation of every language whose
// catalogue is in `localeDir` (<localeDir>/<language>/LC_MESSAGES/vellix.mo):
// Name[de]=… beside Name=…; with no `localeDir`, English only.
std::vector<ServiceFile> serviceFiles(const std::string& serviceExecutable, bool perUserOnly = true,
                                      const std::string& localeDir = {});

// `argument` as one argument of a desktop entry's Exec key: quoted when it
// holds a blank or a reserved character, and escaped as a string value.
std::string desktopExecArgument(const std::string& argument);
// `argument` quoted for a POSIX shell (and for the D-Bus service file's Exec,
// which follows the same rules): untouched when it needs no quoting.
std::string shellQuote(const std::string& argument);

// Installs or refreshes, for the current user, everything through which the
// desktop offers the service program: under ${XDG_DATA_HOME:-$HOME/.local/share},
// translated from the catalogues installed with the program.
// Then refreshes the desktop's caches with their tools where they exist.
// Returns the exit status: 0 when every file is in place, 1 (with a message on
// standard error) when the executable is not an absolute path or a file
// could not be written.
int updateDynamicServices(const std::string& serviceExecutable);

}  // namespace vlx
