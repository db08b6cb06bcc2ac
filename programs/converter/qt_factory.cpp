/*
 * Builds the desktop windows from the compiled .ui forms and hands out adapters over the widgets
 * inside them, found by object name. makeWindow picks a form by the window's name, wraps the new
 * dialog in a QtWindow, and wires Escape, the close box and cancelling buttons from dynamic
 * properties set on the form. Each control maker then looks up a child of that window by name and
 * checks its Qt class before wrapping it. A name or class the forms lack stops the program through
 * missing, so a mismatch between a controller and its form shows at first use instead of as a null
 * control.
 */
#include "programs/converter/qt_factory.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "programs/qt/qt_controls.h"
#include "programs/qt/qt_window.h"
#include "ui_ask_encoding.h"
#include "ui_convert_window.h"
#include "ui_generic_encoding.h"
#include "ui_info_panel.h"
#include "ui_preferences.h"
#include "ui_welcome.h"

namespace vlx {
namespace {

// Prints the complaint to stderr and aborts without returning, so each caller can use the pointer
// after its check with no null branch.
[[noreturn]] void missing(const char* what, const char* name) {
  std::fprintf(stderr, "vellix-converter: the interface has no %s \"%s\"\n", what, name);
  std::abort();
}

template <class Form>
FormDialog* build() {
  // The Ui object only fills the dialog in setupUi, which parents every widget it creates to the
  // dialog, so the Ui object can go out of scope here. The caller receives the dialog unowned and
  // wraps it.
  auto* dialog = new FormDialog;
  Form form;
  form.setupUi(dialog);
  return dialog;
}

// Maps the controller's window name to its form. An unknown name gives nullptr, which makeWindow
// turns into an abort.
FormDialog* buildForm(const char* name) {
  if (std::strcmp(name, "infoWin") == 0) return build<Ui::InfoPanel>();
  if (std::strcmp(name, "convertWin") == 0) return build<Ui::ConvertWindow>();
  if (std::strcmp(name, "askEncWin") == 0) return build<Ui::AskEncoding>();
  if (std::strcmp(name, "prefsWin") == 0) return build<Ui::Preferences>();
  if (std::strcmp(name, "sourceEncGenTWin") == 0) return build<Ui::GenericEncoding>();
  if (std::strcmp(name, "welcomeWin") == 0) return build<Ui::Welcome>();
  return nullptr;
}

template <class W>
W* typed(Window* window, const char* name) {
  // qobject_cast gives null when the name exists but the widget is of another class, for example a
  // QLabel asked for as a QCheckBox. An absent name has already aborted inside formWidget.
  auto* widget = qobject_cast<W*>(formWidget(window, name));
  if (widget == nullptr) missing("widget of the expected kind", name);
  return widget;
}

}  // namespace

QWidget* formWidget(Window* window, const char* name) {
  // A null window, or one with no Qt widget, ends in missing just like a child the form lacks.
  // findChild searches all descendants, not only direct children.
  QWidget* root = window ? qtWidget(*window) : nullptr;
  QWidget* widget = root ? root->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
  if (widget == nullptr) missing("widget", name);
  return widget;
}

std::unique_ptr<Window> QtWidgetFactory::makeWindow(const char* name, const std::u16string& title) {
  FormDialog* dialog = buildForm(name);
  if (dialog == nullptr) missing("window", name);
  dialog->setObjectName(QString::fromLatin1(name));
  // The form's own title wins, and the controller's title only fills an empty one. The check box
  // and button makers below follow the same rule for their text.
  if (dialog->windowTitle().isEmpty()) dialog->setWindowTitle(QString::fromStdU16String(title));
  auto window = std::make_unique<QtWindow>(dialog);
  // Escape and the close box press the button the form names for it, are
  // ignored where the form says so (a window that cannot be stopped), and
  // otherwise close the window.
  const QString escapeButton = dialog->property("escapeButton").toString();
  // The lambdas need a raw pointer because the unique_ptr is moved out to the caller.
  QtWindow* raw = window.get();
  if (dialog->property("ignoresEscape").toBool()) {
    dialog->onCancel = [] {};
  } else if (!escapeButton.isEmpty()) {
    // The button is looked up by name at each press, and a disabled one is not clicked, so Escape
    // does nothing while the form has that button disabled.
    dialog->onCancel = [dialog, escapeButton] {
      if (auto* button = dialog->findChild<QAbstractButton*>(escapeButton))
        if (button->isEnabled()) button->click();
    };
  } else {
    dialog->onCancel = [raw] { raw->close(); };
  }
  // Buttons the form marks as cancelling (Cancel beside the default button)
  // do what Escape does.
  for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
    if (button->property("rejectsDialog").toBool())
      QObject::connect(button, &QAbstractButton::clicked, dialog, &QDialog::reject);
  return window;
}

// A text field is not class-checked; any widget under that name is passed to QtTextField.
std::unique_ptr<TextField> QtWidgetFactory::makeTextField(Window* on, const char* name) {
  return std::make_unique<QtTextField>(on, formWidget(on, name));
}

std::unique_ptr<CheckBox> QtWidgetFactory::makeCheckBox(Window* on, const char* name, const std::u16string& title) {
  auto* box = typed<QCheckBox>(on, name);
  if (box->text().isEmpty()) box->setText(QString::fromStdU16String(title));
  return std::make_unique<QtCheckBox>(on, box);
}

std::unique_ptr<Button> QtWidgetFactory::makeButton(Window* on, const char* name, const std::u16string& title) {
  auto* button = typed<QAbstractButton>(on, name);
  if (button->text().isEmpty()) button->setText(QString::fromStdU16String(title));
  return std::make_unique<QtButton>(on, button);
}

std::unique_ptr<ComboBox> QtWidgetFactory::makeComboBox(Window* on, const char* name) {
  return std::make_unique<QtComboBox>(on, typed<QComboBox>(on, name));
}

std::unique_ptr<PopUpControl> QtWidgetFactory::makePopUpButton(Window* on, const char* name) {
  return std::make_unique<QtPopUpButton>(on, typed<QComboBox>(on, name));
}

std::unique_ptr<ImageView> QtWidgetFactory::makeImageView(Window* on, const char* name) {
  return std::make_unique<QtImageView>(on, typed<QLabel>(on, name));
}

std::unique_ptr<ProgressIndicator> QtWidgetFactory::makeProgressIndicator(Window* on, const char* name) {
  // Unlike the other adapters, the progress indicator is given only the bar, not its window.
  return std::make_unique<QtProgressIndicator>(typed<QProgressBar>(on, name));
}

}  // namespace vlx
