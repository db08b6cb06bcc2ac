// A front end without a display. Windows and controls live in memory; alerts,
// modal windows, the Open panel and the workspace answer from a script that a
// test sets up, and everything shown is recorded, so that the controllers can
// be driven step by step. The terminal front end reuses its windows and
// controls.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/ui.h"
#include "platform/widgets.h"

namespace vlx {

class HeadlessWindow : public Window {
 public:
  explicit HeadlessWindow(std::u16string title) : title_(std::move(title)) {}
  std::u16string title() const override { return title_; }
  void setTitle(const std::u16string& title) override { title_ = title; }
  void makeKeyAndOrderFront() override;
  void close() override;
  bool isVisible() const override { return visible_; }
  bool isKeyWindow() const override { return key_; }
  void center() override { ++centerCount; }
  void setHidesOnDeactivate(bool flag) override { hidesOnDeactivate_ = flag; }
  bool hidesOnDeactivate() const override { return hidesOnDeactivate_; }

  int centerCount = 0;
  int orderFrontCount = 0;

 private:
  std::u16string title_;
  bool visible_ = false;
  bool key_ = false;
  bool hidesOnDeactivate_ = true;
};

// Shared state of every headless control.
template <class Base>
class HeadlessControl : public Base {
 public:
  explicit HeadlessControl(Window* window) : window_(window) {}
  bool isEnabled() const override { return enabled_; }
  void setEnabled(bool flag) override { enabled_ = flag; }
  Window* window() const override { return window_; }

 private:
  Window* window_;
  bool enabled_ = true;
};

class HeadlessTextField : public HeadlessControl<TextField> {
 public:
  using HeadlessControl::HeadlessControl;
  std::u16string stringValue() const override { return text_; }
  void setStringValue(const std::u16string& text) override { text_ = text; }

 private:
  std::u16string text_;
};

class HeadlessCheckBox : public HeadlessControl<CheckBox> {
 public:
  HeadlessCheckBox(Window* window, std::u16string title)
      : HeadlessControl(window), title(std::move(title)) {}
  bool state() const override { return on_; }
  void setState(bool on) override { on_ = on; }
  // The user clicks the box.
  void click() {
    on_ = !on_;
    sendAction();
  }
  std::u16string title;

 private:
  bool on_ = false;
};

class HeadlessButton : public HeadlessControl<Button> {
 public:
  HeadlessButton(Window* window, std::u16string title)
      : HeadlessControl(window), title(std::move(title)) {}
  void click() { sendAction(); }
  std::u16string title;
};

class HeadlessComboBox : public HeadlessControl<ComboBox> {
 public:
  using HeadlessControl::HeadlessControl;
  std::u16string stringValue() const override { return text_; }
  void setStringValue(const std::u16string& text) override { text_ = text; }
  std::u16string objectValue() const override { return object_; }
  void setObjectValue(const std::u16string& value) override { object_ = value; }
  // The user types `text` and leaves the box.
  void type(const std::u16string& text) {
    text_ = text;
    object_ = text;
    sendAction();
  }

 private:
  std::u16string text_;
  std::u16string object_;
};

class HeadlessPopUpButton : public HeadlessControl<PopUpControl> {
 public:
  using HeadlessControl::HeadlessControl;
  Menu& menu() override { return menu_; }
  const Menu& menu() const override { return menu_; }
  int indexOfSelectedItem() const override;
  void selectItemAtIndex(int index) override { selected_ = index; }
  // The user picks the item tagged `tag` (the first one); false when none.
  bool pickTag(int32_t tag);
  // Tags of all items in order, separators as 0.
  std::vector<int32_t> tags() const;

 private:
  Menu menu_;
  int selected_ = -1;
};

class HeadlessImageView : public HeadlessControl<ImageView> {
 public:
  using HeadlessControl::HeadlessControl;
  std::string imageName() const override { return name_; }
  void setImageNamed(const std::string& name) override { name_ = name; }

 private:
  std::string name_;
};

class HeadlessProgressIndicator : public ProgressIndicator {
 public:
  void setMaxValue(double value) override { maxValue = value; }
  void setDoubleValue(double value) override {
    doubleValue = value;
    values.push_back(value);
  }
  void setIndeterminate(bool flag) override { indeterminate = flag; }
  double maxValue = 100;
  double doubleValue = 0;
  bool indeterminate = false;
  std::vector<double> values;  // every value set, in order
};

class HeadlessWidgetFactory : public WidgetFactory {
 public:
  std::unique_ptr<Window> makeWindow(const char* name, const std::u16string& title) override;
  std::unique_ptr<TextField> makeTextField(Window* on, const char* name) override;
  std::unique_ptr<CheckBox> makeCheckBox(Window* on, const char* name, const std::u16string& title) override;
  std::unique_ptr<Button> makeButton(Window* on, const char* name, const std::u16string& title) override;
  std::unique_ptr<ComboBox> makeComboBox(Window* on, const char* name) override;
  std::unique_ptr<PopUpControl> makePopUpButton(Window* on, const char* name) override;
  std::unique_ptr<ImageView> makeImageView(Window* on, const char* name) override;
  std::unique_ptr<ProgressIndicator> makeProgressIndicator(Window* on, const char* name) override;
};

// The headless application object and library backend.
class HeadlessBackend : public Backend, public Application {
 public:
  struct Alert {
    std::u16string title;
    std::u16string message;
    std::u16string defaultButton;
    bool hasAlternate = false;
    bool hasOther = false;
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
