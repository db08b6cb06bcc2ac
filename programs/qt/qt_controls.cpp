/*
 * Adapts form widgets to the control interfaces. Each constructor connects the widget's user
 * signals (clicked, activated, editingFinished) to sendAction, while setters that change a widget
 * from code block its signals, so only the user's changes reach the controllers. The pop-up
 * button's Menu holds the items, and the combo box is rebuilt from it on every change. The
 * progress indicator keeps its maximum apart from the bar, so leaving the busy range restores it.
 */
#include "programs/qt/qt_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>
#include <climits>

namespace vlx {

template <class Base>
bool QtControl<Base>::isEnabled() const {
  // widget_ is a QPointer: once the widget is destroyed it reads null, so the control reports
  // disabled and setEnabled does nothing instead of touching a deleted object.
  return widget_ && widget_->isEnabled();
}

template <class Base>
void QtControl<Base>::setEnabled(bool flag) {
  if (widget_) widget_->setEnabled(flag);
}

QtTextField::QtTextField(Window* window, QWidget* widget) : QtControl(window, widget), widget_(widget) {
  // What a field shows (file names, folders, messages) is shown as it is:
  // a name such as "<b>Notes</b>.txt" is no markup.
  if (auto* label = qobject_cast<QLabel*>(widget_)) label->setTextFormat(Qt::PlainText);
  // A field the user types in acts when the typing is done.
  if (auto* edit = qobject_cast<QLineEdit*>(widget_))
    QObject::connect(edit, &QLineEdit::editingFinished, [this] { sendAction(); });
}

// The widget's kind is found by qobject_cast on each call; a widget that is none of the three
// kinds reads as an empty string and ignores setStringValue.
std::u16string QtTextField::stringValue() const {
  if (auto* label = qobject_cast<QLabel*>(widget_)) return label->text().toStdU16String();
  if (auto* edit = qobject_cast<QLineEdit*>(widget_)) return edit->text().toStdU16String();
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget_)) return text->toPlainText().toStdU16String();
  return {};
}

void QtTextField::setStringValue(const std::u16string& text) {
  const QString value = QString::fromStdU16String(text);
  if (auto* label = qobject_cast<QLabel*>(widget_)) {
    label->setText(value);
    // A screen reader reads what the field shows, behind its name.
    label->setAccessibleDescription(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget_)) {
    edit->setText(value);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget_)) {
    // A longer text read in a box of its own, from its start.
    text->setPlainText(value);
    text->moveCursor(QTextCursor::Start);
  }
}

QtCheckBox::QtCheckBox(Window* window, QCheckBox* box) : QtControl(window, box), box_(box) {
  QObject::connect(box_, &QCheckBox::clicked, [this] { sendAction(); });
}

bool QtCheckBox::state() const { return box_->isChecked(); }

void QtCheckBox::setState(bool on) {
  // Blocked so that setting the state from code emits none of the box's signals.
  QSignalBlocker block(box_);
  box_->setChecked(on);
}

QtButton::QtButton(Window* window, QAbstractButton* button) : QtControl(window, button) {
  QObject::connect(button, &QAbstractButton::clicked, [this] { sendAction(); });
}

QtComboBox::QtComboBox(Window* window, QComboBox* box) : QtControl(window, box), box_(box) {
  // Editable so the user can type a value, with NoInsert so a typed value is never added to the
  // list.
  box_->setEditable(true);
  box_->setInsertPolicy(QComboBox::NoInsert);
  // A value picked from the list, or typed and confirmed (Return or leaving
  // the box), is the user's change.
  QObject::connect(box_, &QComboBox::activated, [this] { sendAction(); });
  QObject::connect(box_->lineEdit(), &QLineEdit::editingFinished, [this] {
    // editingFinished also fires when focus leaves without any typing, and it can fire twice
    // (Return, then leaving); isModified filters both, and resetting it means one edit sends one
    // action.
    if (box_->lineEdit()->isModified()) {
      box_->lineEdit()->setModified(false);
      sendAction();
    }
  });
}

std::u16string QtComboBox::stringValue() const { return box_->currentText().toStdU16String(); }

void QtComboBox::setStringValue(const std::u16string& text) {
  QSignalBlocker block(box_);
  box_->setEditText(QString::fromStdU16String(text));
  // Cleared so the text set from code is not taken for the user's typing at the next
  // editingFinished.
  box_->lineEdit()->setModified(false);
}

QtPopUpButton::QtPopUpButton(Window* window, QComboBox* box) : QtControl(window, box), box_(box) {
  // For example, itemTags "1,-,2" over form items A and B gives A (tag 1), a separator, then B
  // (tag 2); a tag past the last form item is dropped, and a tag that is not a number becomes 0.
  const QStringList tags = box_->property("itemTags").toString().split(u',', Qt::SkipEmptyParts);
  int formItem = 0;
  for (const QString& tag : tags) {
    if (tag.trimmed() == u"-") {
      menu_.addItem(MenuItem::separatorItem());
    } else if (formItem < box_->count()) {
      MenuItem item;
      item.title = box_->itemText(formItem++).toStdU16String();
      item.tag = tag.trimmed().toInt();
      menu_.addItem(item);
    }
  }
  // Form items beyond the tag list keep tag 0.
  for (; formItem < box_->count(); ++formItem) {
    MenuItem item;
    item.title = box_->itemText(formItem).toStdU16String();
    menu_.addItem(item);
  }
  // From here on, every change of the menu rebuilds the combo box.
  menu_.onChange = [this] { rebuild(); };
  rebuild();
  box_->setCurrentIndex(menu_.numberOfItems() > 0 ? 0 : -1);
  QObject::connect(box_, &QComboBox::activated, [this] { sendAction(); });
}

void QtPopUpButton::rebuild() {
  QSignalBlocker block(box_);
  // The selection is kept by position; if the rebuilt list is shorter, nothing is selected.
  const int selected = box_->currentIndex();
  box_->clear();
  for (int i = 0; i < menu_.numberOfItems(); ++i) {
    const MenuItem& item = menu_.itemAtIndex(i);
    if (item.separator) {
      box_->insertSeparator(box_->count());
    } else {
      box_->addItem(QString::fromStdU16String(item.title), item.tag);
      // Separators are rows of the combo box too, so row i is menu item i; disabling works only
      // when the model is a QStandardItemModel.
      if (auto* model = qobject_cast<QStandardItemModel*>(box_->model()))
        model->item(i)->setEnabled(menu_.isItemSelectable(i));
    }
  }
  box_->setCurrentIndex(selected < box_->count() ? selected : -1);
}

int QtPopUpButton::indexOfSelectedItem() const { return box_->currentIndex(); }

void QtPopUpButton::selectItemAtIndex(int index) {
  QSignalBlocker block(box_);
  // An index out of range selects nothing.
  box_->setCurrentIndex(index >= 0 && index < box_->count() ? index : -1);
}

QtImageView::QtImageView(Window* window, QLabel* label) : QtControl(window, label), label_(label) {}

void QtImageView::setImageNamed(const std::string& name) {
  name_ = name;
  const QIcon icon(QStringLiteral(":/vellix/icons/%1.svg").arg(QString::fromStdString(name)));
  // The icon is drawn at the label's minimum height, or 48 when that is unset; an empty name
  // clears the picture.
  const int side = label_->minimumHeight() > 0 ? label_->minimumHeight() : 48;
  label_->setPixmap(name.empty() ? QPixmap() : icon.pixmap(side, side));
}

void QtProgressIndicator::setMaxValue(double value) {
  // Clamped into int: a negative value gives 0, and 250.7 gives 250.
  max_ = static_cast<int>(std::clamp(value, 0.0, static_cast<double>(INT_MAX)));
  // While the bar is busy (range 0 to 0), its range is left alone; setIndeterminate(false) applies
  // the new maximum.
  if (bar_->maximum() != 0) bar_->setRange(0, max_);
}

void QtProgressIndicator::setDoubleValue(double value) {
  // Kept within 0 to max_: with max_ 100, a value of 120 shows as 100.
  bar_->setValue(static_cast<int>(std::clamp(value, 0.0, static_cast<double>(max_))));
}

void QtProgressIndicator::setIndeterminate(bool flag) {
  // A range of 0 to 0 is the toolkit's busy indicator.
  if (flag)
    bar_->setRange(0, 0);
  else
    bar_->setRange(0, max_);
}

}  // namespace vlx
