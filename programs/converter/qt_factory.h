// The widget factory of the desktop front end. Each window is made from its
// .ui form; the controls the controllers ask for are the form's widgets of
// the same object name, wrapped in adapters.
#pragma once

#include "toolkit/widgets.h"

class QWidget;

namespace vlx {

class QtWidgetFactory : public WidgetFactory {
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

// The widget named `name` on `window`'s form; the program stops with a
// message when the form lacks it, since the interface cannot work without it.
QWidget* formWidget(Window* window, const char* name);

}  // namespace vlx
