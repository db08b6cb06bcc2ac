// Windows and controls that live in memory: they hold what the controllers
// set and let a caller act as the user would (click, type, pick). The
// terminal program shows its windows through them, and the tests drive the
// controllers with them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "toolkit/widgets.h"

namespace vlx {

// A window that only records what is done to it. Showing and closing flip its visibility, and
// centring and ordering front are counted. It starts hidden, with hidesOnDeactivate true.
class MemoryWindow : public Window {
 public:
  explicit MemoryWindow(std::u16string title) : title_(std::move(title)) {}
  std::u16string title() const override { return title_; }
  void setTitle(const std::u16string& title) override { title_ = title; }
  void makeKeyAndOrderFront() override;
  void close() override;
  bool isVisible() const override { return visible_; }
  void center() override { ++centerCount; }
  void setHidesOnDeactivate(bool flag) override { hidesOnDeactivate_ = flag; }
  bool hidesOnDeactivate() const override { return hidesOnDeactivate_; }

  // Public so that a test can read how often the controller centred or raised the window.
  int centerCount = 0;
  int orderFrontCount = 0;

 private:
  std::u16string title_;
  bool visible_ = false;
  bool hidesOnDeactivate_ = true;
};

// Shared state of every in-memory control.
template <class Base>
class MemoryControl : public Base {
 public:
  // The window is not owned; window() only hands the pointer back, so it is valid only while the
  // caller keeps that window alive. Every control starts enabled.
  explicit MemoryControl(Window* window) : window_(window) {}
  bool isEnabled() const override { return enabled_; }
  void setEnabled(bool flag) override { enabled_ = flag; }
  Window* window() const override { return window_; }

 private:
  Window* window_;
  bool enabled_ = true;
};

class MemoryTextField : public MemoryControl<TextField> {
 public:
  using MemoryControl::MemoryControl;
  std::u16string stringValue() const override { return text_; }
  void setStringValue(const std::u16string& text) override { text_ = text; }

 private:
  std::u16string text_;
};

class MemoryCheckBox : public MemoryControl<CheckBox> {
 public:
  MemoryCheckBox(Window* window, std::u16string title)
      : MemoryControl(window), title(std::move(title)) {}
  bool state() const override { return on_; }
  void setState(bool on) override { on_ = on; }
  // The user clicks the box.
  void click() {
    // The state flips before sendAction, so whatever the action reads sees the new state, as after
    // a real click.
    on_ = !on_;
    sendAction();
  }
  std::u16string title;

 private:
  bool on_ = false;
};

class MemoryButton : public MemoryControl<Button> {
 public:
  MemoryButton(Window* window, std::u16string title)
      : MemoryControl(window), title(std::move(title)) {}
  // Only fires the action; a button keeps no state of its own.
  void click() { sendAction(); }
  std::u16string title;
};

class MemoryComboBox : public MemoryControl<ComboBox> {
 public:
  using MemoryControl::MemoryControl;
  std::u16string stringValue() const override { return text_; }
  void setStringValue(const std::u16string& text) override { text_ = text; }
  std::u16string objectValue() const override { return object_; }
  void setObjectValue(const std::u16string& value) override { object_ = value; }
  // The user types `text` and leaves the box.
  void type(const std::u16string& text) {
    // Both values are set before the action fires, so a handler reading either stringValue or
    // objectValue sees what was typed.
    text_ = text;
    object_ = text;
    sendAction();
  }

 private:
  std::u16string text_;
  std::u16string object_;
};

class MemoryPopUpButton : public MemoryControl<PopUpControl> {
 public:
  using MemoryControl::MemoryControl;
  Menu& menu() override { return menu_; }
  const Menu& menu() const override { return menu_; }
  int indexOfSelectedItem() const override;
  // Any index is stored unchecked, -1 and out-of-range values included; indexOfSelectedItem checks
  // it against the menu when it is read.
  void selectItemAtIndex(int index) override { selected_ = index; }

 private:
  Menu menu_;
  // -1 means nothing is selected, which is also what a new pop-up reports.
  int selected_ = -1;
};

class MemoryImageView : public MemoryControl<ImageView> {
 public:
  using MemoryControl::MemoryControl;
  std::string imageName() const override { return name_; }
  void setImageNamed(const std::string& name) override { name_ = name; }

 private:
  std::string name_;
};

class MemoryProgressIndicator : public ProgressIndicator {
 public:
  void setMaxValue(double value) override { maxValue = value; }
  void setDoubleValue(double value) override {
    // Besides the latest value, each call appends to values, so a test can check the whole
    // sequence of progress reported, not only the last step.
    doubleValue = value;
    values.push_back(value);
  }
  void setIndeterminate(bool flag) override { indeterminate = flag; }
  // These are public fields rather than private state, so tests read them directly. The maximum
  // starts at 100 until setMaxValue changes it.
  double maxValue = 100;
  double doubleValue = 0;
  bool indeterminate = false;
  std::vector<double> values;  // every value set, in order
};

// Gives the controllers in-memory widgets, so that the terminal program and the tests can drive
// them without a real window system.
class MemoryWidgetFactory : public WidgetFactory {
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

}  // namespace vlx
