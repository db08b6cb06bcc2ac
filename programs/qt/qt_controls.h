// The controls of the desktop front end: each adapts a widget of a .ui form
// to the toolkit-free control interfaces. A user's change of the widget sends
// the control's action, as the controllers expect.
#pragma once

#include <QPointer>

#include "toolkit/widgets.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace vlx {

// Enabled state and window, shared by every control.
template <class Base>
class QtControl : public Base {
 public:
  QtControl(Window* window, QWidget* widget) : window_(window), widget_(widget) {}
  bool isEnabled() const override;
  void setEnabled(bool flag) override;
  Window* window() const override { return window_; }

 private:
  Window* window_;
  QPointer<QWidget> widget_;
};

// A label (or a read-only line edit) showing a text, always as plain text.
class QtTextField : public QtControl<TextField> {
 public:
  QtTextField(Window* window, QWidget* widget);
  std::u16string stringValue() const override;
  void setStringValue(const std::u16string& text) override;

 private:
  QWidget* widget_;
};

class QtCheckBox : public QtControl<CheckBox> {
 public:
  QtCheckBox(Window* window, QCheckBox* box);
  bool state() const override;
  void setState(bool on) override;

 private:
  QCheckBox* box_;
};

class QtButton : public QtControl<Button> {
 public:
  QtButton(Window* window, QAbstractButton* button);
};

// An editable combo box: the user types a value or picks one from its list.
class QtComboBox : public QtControl<ComboBox> {
 public:
  QtComboBox(Window* window, QComboBox* box);
  std::u16string stringValue() const override;
  void setStringValue(const std::u16string& text) override;
  std::u16string objectValue() const override { return stringValue(); }
  void setObjectValue(const std::u16string& value) override { setStringValue(value); }

 private:
  QComboBox* box_;
};

// A pop-up button over a non-editable combo box. The combo box follows the
// menu: each item's tag is its item data, separators are the combo box's
// separators, disabled items cannot be chosen. The items a form gives the
// combo box become the menu's first items, tagged by the combo box's
// "itemTags" property: a comma-separated list of tags in item order, where
// "-" stands for a separator.
class QtPopUpButton : public QtControl<PopUpControl> {
 public:
  QtPopUpButton(Window* window, QComboBox* box);
  Menu& menu() override { return menu_; }
  const Menu& menu() const override { return menu_; }
  int indexOfSelectedItem() const override;
  void selectItemAtIndex(int index) override;

 private:
  void rebuild();
  QComboBox* box_;
  Menu menu_;
};

// A label showing one of the named images ("pdb_doc", "txt").
class QtImageView : public QtControl<ImageView> {
 public:
  QtImageView(Window* window, QLabel* label);
  std::string imageName() const override { return name_; }
  void setImageNamed(const std::string& name) override;

 private:
  QLabel* label_;
  std::string name_;
};

class QtProgressIndicator : public ProgressIndicator {
 public:
  explicit QtProgressIndicator(QProgressBar* bar) : bar_(bar) {}
  void setMaxValue(double value) override;
  void setDoubleValue(double value) override;
  void setIndeterminate(bool flag) override;

 private:
  QProgressBar* bar_;
  int max_ = 100;
};

}  // namespace vlx
