// What the desktop knows of Vellix Service: whether it already offers the
// service that turns a database into text, and where the service program is.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vlx {

class DesktopServices {
 public:
  virtual ~DesktopServices();
  // True when the desktop offers the database-to-text service already.
  virtual bool offersDatabaseToText() = 0;
  // The service program's executable, when there is one.
  virtual std::optional<std::string> serviceExecutable() = 0;
};

// On a freedesktop desktop: the service is offered when its desktop entry
// (applications/org.vellix.VellixService.desktop) or its D-Bus service file
// (dbus-1/services/org.vellix.VellixService.service) is in one of the XDG
// data folders. The executable is vellix-service beside the running program.
class XdgDesktopServices : public DesktopServices {
 public:
  // `programFolder` is where vellix-service is looked for; empty: the folder
  // of the running program.
  explicit XdgDesktopServices(std::string programFolder = {});
  bool offersDatabaseToText() override;
  std::optional<std::string> serviceExecutable() override;

 private:
  std::string programFolder_;
};

}  // namespace vlx
