// The front end the tests drive: no display. Its windows and controls are the
// in-memory ones; alerts, modal windows, the Open and Save panels, the
// workspace and the desktop's services answer from a script that a test sets
// up, and everything shown is recorded, so that the controllers can be driven
// step by step.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "toolkit/desktop_services.h"
#include "toolkit/memory_widgets.h"
#include "toolkit/widgets.h"

namespace vlx {

// The headless application object and library backend.
class HeadlessBackend : public Backend, public Application {
 public:
  struct Alert {
    std::u16string title;
    std::u16string message;
    std::u16string defaultButton;
    bool hasAlternate = false;
    bool hasOther = false;
    // Both buttons act (runChoicePanel): no answer cancels.
    bool choice = false;
  };
  struct SheetAlert {
    std::u16string title;
    std::u16string message;
    Window* window = nullptr;
  };

  // Backend
  int runAlertPanel(const std::u16string& title, const std::u16string& message,
                    const std::u16string& defaultButton, const std::u16string* alternateButton,
                    const std::u16string* otherButton) override;
  int runChoicePanel(const std::u16string& title, const std::u16string& message,
                     const std::u16string& defaultButton, const std::u16string& alternateButton) override;
  int runModalSession(ModalSession* session) override;
  std::vector<std::u16string> textDocumentTypes() override;

  // Application
  void performAfterDelay0(std::function<void()> call) override;
  int runModalForWindow(Window& window) override;
  void stopModalWithCode(int code) override;
  ModalSession* beginModalSessionForWindow(Window& window) override;
  void endModalSession(ModalSession* session) override;
  void beginSheet(Window& sheet, Window& window) override;
  void endSheet(Window& sheet) override;
  void beginAlertSheet(const std::u16string& title, const std::u16string& message,
                       const std::u16string& button, Window& window) override;
  void terminate() override { ++terminateCount; }
  uint32_t currentModifierFlags() override { return modifierFlags; }
  void beep() override { ++beepCount; }

  // Runs the queued calls, including those they queue, until none is left.
  void runPendingCalls();

  // Script and record.
  std::deque<int> alertAnswers;  // answers of the next alerts; 1 when none is queued
  std::vector<Alert> alerts;
  // Runs while each alert is up (events its loop lets through), after it is
  // recorded.
  std::function<void()> onAlert;
  // Handlers for the next modal windows, in order; each gets the window and
  // must end the run with stopModalWithCode. Without one the run ends with 0.
  std::deque<std::function<void(Window&)>> modalScript;
  std::vector<Window*> modalWindowsRun;
  // Runs at every modal-session turn (events the session lets through).
  std::function<void()> onSessionTurn;
  int modalSessionRuns = 0;
  std::vector<Window*> sessionWindows;  // windows a session was begun on
  int sessionsEnded = 0;
  std::vector<std::pair<Window*, Window*>> sheets;  // (sheet, window) begun
  std::vector<Window*> endedSheets;
  std::vector<SheetAlert> sheetAlerts;
  std::vector<std::u16string> textTypes;
  int textTypesRequests = 0;
  uint32_t modifierFlags = 0;
  int terminateCount = 0;
  int beepCount = 0;

 private:
  std::deque<std::function<void()>> pending_;
  std::optional<int> stopCode_;
  std::vector<std::unique_ptr<ModalSession>> sessions_;
};

class HeadlessOpenPanel : public OpenPanel {
 public:
  std::optional<std::vector<std::string>> runModal(bool allowsMultipleSelection) override;
  // What the next runs answer, in order; an empty list, or none queued, cancels.
  std::deque<std::vector<std::string>> answers;
  std::vector<bool> runs;  // allowsMultipleSelection of each run
  std::optional<std::vector<std::string>> runModalForTypes(bool allowsMultipleSelection,
                                                           const std::vector<std::string>& fileTypes) override;
  std::vector<std::vector<std::string>> fileTypesOfRuns;  // of the runs for given types
};

class HeadlessSavePanel : public SavePanel {
 public:
  struct Run {
    std::string directory;
    std::u16string proposedName;
    std::string requiredFileType;
  };
  std::optional<std::string> runModal(const std::string& directory, const std::u16string& proposedName,
                                      const std::string& requiredFileType) override;
  // What the next runs answer, in order (the required extension is added as
  // the real panel does); nothing, or none queued, cancels.
  std::deque<std::optional<std::string>> answers;
  std::vector<Run> runs;
};

class HeadlessWorkspace : public Workspace {
 public:
  struct Opened {
    std::string path;
    std::string application;
    bool deactivate;
  };
  bool openFile(const std::string& path, const std::string& appName, bool deactivate) override;
  bool openURL(const std::string& url) override;
  // The last path component.
  std::u16string displayNameAtPath(const std::string& path) override;
  // The volume name followed by the path's components, when displayVolume is set.
  std::optional<std::vector<std::u16string>> componentsToDisplayForPath(const std::string& path) override;

  std::optional<std::u16string> displayVolume;
  std::vector<Opened> opened;
  std::vector<std::string> urls;
  bool openURLSucceeds = true;
};

// The desktop's services as a test scripts them; every question is counted.
class HeadlessDesktopServices : public DesktopServices {
 public:
  bool offersDatabaseToText() override {
    ++offersQueries;
    return offers;
  }
  std::optional<std::string> serviceExecutable() override {
    ++executableQueries;
    return executable;
  }

  bool offers = true;
  std::optional<std::string> executable;
  int offersQueries = 0;
  int executableQueries = 0;
};

}  // namespace vlx
