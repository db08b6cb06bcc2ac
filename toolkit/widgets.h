// Toolkit-free interfaces of the windows, controls and application services
// that the converter's controllers use. Each front end (headless for tests,
// terminal, desktop) implements them; the controllers are written once against
// them. Texts are UTF-16; paths are file-system bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu.h"
#include "platform/ui.h"

namespace vlx {

class Window;

// Something on a window that the user works with. Its action, set by whoever
// builds the interface, runs when the user changes or presses it.
class Control {
 public:
  virtual ~Control();
  virtual bool isEnabled() const = 0;
  virtual void setEnabled(bool flag) = 0;
  // The window the control sits on; null when it sits on none.
  virtual Window* window() const = 0;

  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // Runs the action, as the toolkit does after a user's change.
  void sendAction() {
    if (action_) action_();
  }

 private:
  std::function<void()> action_;
};

class TextField : public Control {
 public:
  virtual std::u16string stringValue() const = 0;
  virtual void setStringValue(const std::u16string& text) = 0;
};

class CheckBox : public Control {
 public:
  virtual bool state() const = 0;
  virtual void setState(bool on) = 0;
};

class Button : public Control {};

// A combo box: a text the user types or picks from a list.
class ComboBox : public Control {
 public:
  virtual std::u16string stringValue() const = 0;
  virtual void setStringValue(const std::u16string& text) = 0;
  virtual std::u16string objectValue() const = 0;
  virtual void setObjectValue(const std::u16string& value) = 0;
  // The integer at the start of the text (after blanks, with a sign), 0 when
  // it starts with none; out-of-range numbers saturate.
  int intValue() const;
};

// A pop-up button that is also a control.
class PopUpControl : public Control, public PopUpButton {};

class ImageView : public Control {
 public:
  virtual std::string imageName() const = 0;
  virtual void setImageNamed(const std::string& name) = 0;
};

// A window or panel.
class Window {
 public:
  virtual ~Window();
  virtual std::u16string title() const = 0;
  virtual void setTitle(const std::u16string& title) = 0;
  // Shows the window in front and makes it take the keyboard.
  virtual void makeKeyAndOrderFront() = 0;
  virtual void close() = 0;
  virtual bool isVisible() const = 0;
  virtual void center() = 0;
  // Whether the window hides while another application is in front.
  virtual void setHidesOnDeactivate(bool flag) = 0;
  virtual bool hidesOnDeactivate() const = 0;
  // Called when the window is about to close (the delegate's windowWillClose:).
  std::function<void()> onWillClose;
};

// What a drag brings: the file names it carries, when it carries file names.
struct DraggingInfo {
  bool hasFilenames = false;
  std::vector<std::string> filenames;
};
enum class DragOperation { None, Generic };

// The platform's Open panel.
class OpenPanel {
 public:
  virtual ~OpenPanel();
  // Runs the panel; the chosen paths in the panel's order, nothing when the
  // user cancels.
  virtual std::optional<std::vector<std::string>> runModal(bool allowsMultipleSelection) = 0;
  // The same, offering only files with one of the extensions `fileTypes`.
  // By default the panel offers every file.
  virtual std::optional<std::vector<std::string>> runModalForTypes(bool allowsMultipleSelection,
                                                                   const std::vector<std::string>& fileTypes);
};

// `path` ending in "." and `extension` (in any case), as a Save panel that
// requires that file type gives it: the extension is added when missing.
std::string withRequiredExtension(const std::string& path, const std::string& extension);

// The platform's Save panel.
class SavePanel {
 public:
  virtual ~SavePanel();
  // Runs the panel in `directory` (the panel's choice when empty), proposing
  // `proposedName`; the chosen path always ends in "." and `requiredFileType`.
  // Nothing when the user cancels.
  virtual std::optional<std::string> runModal(const std::string& directory, const std::u16string& proposedName,
                                              const std::string& requiredFileType) = 0;
};

// The file manager's services.
class Workspace {
 public:
  virtual ~Workspace();
  // Opens `path` with the application named `appName`; false when it cannot.
  virtual bool openFile(const std::string& path, const std::string& appName, bool deactivate) = 0;
  virtual bool openURL(const std::string& url) = 0;
  // The name the file manager shows for `path`.
  virtual std::u16string displayNameAtPath(const std::string& path) = 0;
  // The components the file manager shows for `path`, the volume's name
  // first; nothing when the platform offers none.
  virtual std::optional<std::vector<std::u16string>> componentsToDisplayForPath(
      const std::string& path) = 0;
  // Size in bytes of the file at `path`, following symbolic links; 0 when it
  // is missing.
  virtual uint64_t fileSize(const std::string& path);
};

// The modifier-key bit of the Option key (Alt on this platform).
constexpr uint32_t kOptionKeyMask = 0x0800;

// The application object's services.
class Application {
 public:
  virtual ~Application();
  // Queues `call` on the event loop with a delay of 0: it runs when the event
  // being handled is finished.
  virtual void performAfterDelay0(std::function<void()> call) = 0;
  // Runs `window` application-modally; returns the code given to stopModal.
  virtual int runModalForWindow(Window& window) = 0;
  virtual void stopModalWithCode(int code) = 0;
  // Begins a modal session on `window` (showing it); a turn is given with
  // vlx::runModalSession; endModalSession ends it.
  virtual ModalSession* beginModalSessionForWindow(Window& window) = 0;
  virtual void endModalSession(ModalSession* session) = 0;
  // Attaches `sheet` to `window`, document-modally; returns at once.
  virtual void beginSheet(Window& sheet, Window& window) = 0;
  virtual void endSheet(Window& sheet) = 0;
  // An alert attached to `window` with a single button; returns at once.
  virtual void beginAlertSheet(const std::u16string& title, const std::u16string& message,
                               const std::u16string& button, Window& window) = 0;
  virtual void terminate() = 0;
  virtual uint32_t currentModifierFlags() = 0;
  virtual void beep() = 0;
};

}  // namespace vlx

namespace vlx {

// Makes the windows and controls of one front end; the converter's interface
// is put together from them. Each is asked for by its outlet's name (the
// window's for windows), so a front end whose layout comes from interface
// files finds the widget of that name there; the title is the English
// default, already localized, for front ends that make the widget themselves.
class WidgetFactory {
 public:
  virtual ~WidgetFactory();
  virtual std::unique_ptr<Window> makeWindow(const char* name, const std::u16string& title) = 0;
  virtual std::unique_ptr<TextField> makeTextField(Window* on, const char* name) = 0;
  virtual std::unique_ptr<CheckBox> makeCheckBox(Window* on, const char* name, const std::u16string& title) = 0;
  virtual std::unique_ptr<Button> makeButton(Window* on, const char* name, const std::u16string& title) = 0;
  virtual std::unique_ptr<ComboBox> makeComboBox(Window* on, const char* name) = 0;
  virtual std::unique_ptr<PopUpControl> makePopUpButton(Window* on, const char* name) = 0;
  virtual std::unique_ptr<ImageView> makeImageView(Window* on, const char* name) = 0;
  virtual std::unique_ptr<ProgressIndicator> makeProgressIndicator(Window* on, const char* name) = 0;
};

}  // namespace vlx
