// Toolkit-free interfaces for the few user-interface services the library
// itself calls: alert panels, progress indicators, modal sessions and the list
// of text document types the platform's document reader opens. A front end
// (terminal, Qt, headless for tests) installs one Backend for the process.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace vlx {

// A determinate or indeterminate progress bar.
class VLX_EXPORT ProgressIndicator {
 public:
  virtual ~ProgressIndicator();
  virtual void setMaxValue(double value) = 0;
  virtual void setDoubleValue(double value) = 0;
  virtual void setIndeterminate(bool flag) = 0;
};

// A modal session started by the front end; the library only hands it back to
// the backend so pending user-interface events are handled once.
class VLX_EXPORT ModalSession {
 public:
  virtual ~ModalSession();
};

// Services a front end provides. Texts are UTF-16, as everywhere in Vellix.
class VLX_EXPORT Backend {
 public:
  virtual ~Backend();

  // Runs an application-modal alert. `alternateButton` and `otherButton` may be
  // null (absent). Returns 1 for the default button, 0 for the alternate one,
  // -1 for the other one. The alternate button is the answer that cancels
  // (Escape, the close box or the end of input give it); an alert without
  // one gives its default button for them.
  virtual int runAlertPanel(const std::u16string& title, const std::u16string& message,
                            const std::u16string& defaultButton,
                            const std::u16string* alternateButton,
                            const std::u16string* otherButton) = 0;

  // Runs an alert whose two buttons both act (neither cancels: "Vellix" or
  // "Text File", each writing a file): Escape and the close box give no
  // answer, the user chooses a button. Returns 1 for the default button, 0
  // for the alternate one. By default an alert of runAlertPanel.
  virtual int runChoicePanel(const std::u16string& title, const std::u16string& message,
                             const std::u16string& defaultButton, const std::u16string& alternateButton);

  // Runs an alert about the file at `path`, with the same title, message,
  // buttons and answer as runAlertPanel. So that a person can tell which of
  // several files it is about, the alert names the file: by default its path
  // leads the message (the informative text under the title), followed by a
  // blank line and the message when there is one.
  virtual int runFileAlertPanel(const std::string& path, const std::u16string& title,
                                const std::u16string& message, const std::u16string& defaultButton,
                                const std::u16string* alternateButton, const std::u16string* otherButton);

  // Lets the user interface handle pending events once and returns.
  virtual int runModalSession(ModalSession* session) = 0;

  // File-name extensions (as the platform spells them) of the text document
  // types the platform's attributed-text reader opens: by default those of
  // the library's own document reader.
  virtual std::vector<std::u16string> textDocumentTypes();
};

// The backend of this process. Until a front end installs one, a built-in
// backend answers every alert with its default button.
VLX_EXPORT Backend& platformBackend();
// Installs `backend` (not owned; null restores the built-in one).
VLX_EXPORT void setPlatformBackend(Backend* backend);

// While one lives, the engine's error alerts (VLXErrRunAlertPanel) raised on
// its thread are about the file at `path` and name it (runFileAlertPanel).
// Scopes nest; the innermost one counts.
class VLX_EXPORT AlertFileScope {
 public:
  explicit AlertFileScope(std::string path);
  ~AlertFileScope();
  AlertFileScope(const AlertFileScope&) = delete;
  AlertFileScope& operator=(const AlertFileScope&) = delete;
  // The path of the innermost scope of this thread, or null.
  static const std::string* current();

 private:
  std::string path_;
  const AlertFileScope* outer_;
};

// Runs `session` once through the backend (the application's runModalSession:).
VLX_EXPORT int runModalSession(ModalSession* session);

}  // namespace vlx
