/*
 * Holds the out-of-line parts of the in-memory window and controls, and the factory that makes
 * them. Each make method ignores the name and returns a fresh memory object bound to the window it
 * is given. The progress indicator is the exception: it is bound to no window.
 */
#include "toolkit/memory_widgets.h"

namespace vlx {

void MemoryWindow::makeKeyAndOrderFront() {
  visible_ = true;
  ++orderFrontCount;
}

// Closing an already hidden window does nothing, so onWillClose runs once per showing. It runs
// while isVisible still reports true.
void MemoryWindow::close() {
  if (!visible_) return;
  if (onWillClose) onWillClose();
  visible_ = false;
}

// A stored index outside the menu reads as -1 (none), whether it was set out of range or left
// stale after items were removed. For example, a selection of 3 in a menu of 2 items gives -1.
int MemoryPopUpButton::indexOfSelectedItem() const {
  return selected_ >= 0 && selected_ < menu_.numberOfItems() ? selected_ : -1;
}

std::unique_ptr<Window> MemoryWidgetFactory::makeWindow(const char*, const std::u16string& title) {
  return std::make_unique<MemoryWindow>(title);
}
std::unique_ptr<TextField> MemoryWidgetFactory::makeTextField(Window* on, const char*) {
  return std::make_unique<MemoryTextField>(on);
}
std::unique_ptr<CheckBox> MemoryWidgetFactory::makeCheckBox(Window* on, const char*, const std::u16string& title) {
  return std::make_unique<MemoryCheckBox>(on, title);
}
std::unique_ptr<Button> MemoryWidgetFactory::makeButton(Window* on, const char*, const std::u16string& title) {
  return std::make_unique<MemoryButton>(on, title);
}
std::unique_ptr<ComboBox> MemoryWidgetFactory::makeComboBox(Window* on, const char*) {
  return std::make_unique<MemoryComboBox>(on);
}
std::unique_ptr<PopUpControl> MemoryWidgetFactory::makePopUpButton(Window* on, const char*) {
  return std::make_unique<MemoryPopUpButton>(on);
}
std::unique_ptr<ImageView> MemoryWidgetFactory::makeImageView(Window* on, const char*) {
  return std::make_unique<MemoryImageView>(on);
}

std::unique_ptr<ProgressIndicator> MemoryWidgetFactory::makeProgressIndicator(Window*, const char*) {
  return std::make_unique<MemoryProgressIndicator>();
}

}  // namespace vlx
