/*
 * Implements menu edits and queries over the item vector, plus PopUpButton's selected-item lookup.
 * Each edit that goes through calls changed(), which invokes onChange so a front end can redraw.
 * Indices out of range are clamped or ignored rather than thrown on.
 */
#include "platform/menu.h"

namespace vlx {

MenuItem MenuItem::separatorItem(const void* representedObject) {
  MenuItem item;
  item.separator = true;
  item.representedObject = representedObject;
  return item;
}

void Menu::changed() {
  if (onChange) onChange();
}

void Menu::addItem(MenuItem item) {
  items_.push_back(std::move(item));
  changed();
}

void Menu::insertItem(MenuItem item, int index) {
  // An out-of-range index appends instead: with 3 items, index 7 or -1 both insert at position 3.
  if (index < 0 || index > numberOfItems()) index = numberOfItems();
  items_.insert(items_.begin() + index, std::move(item));
  changed();
}

void Menu::removeItemAtIndex(int index) {
  if (index < 0 || index >= numberOfItems()) return;
  items_.erase(items_.begin() + index);
  changed();
}

void Menu::removeAllItems() {
  // Clearing an empty menu does nothing and sends no change notification.
  if (items_.empty()) return;
  items_.clear();
  changed();
}

// Separators keep the default tag 0, so looking up tag 0 can return a separator.
int Menu::indexOfItemWithTag(int32_t tag) const {
  for (int i = 0; i < numberOfItems(); ++i)
    if (items_[static_cast<size_t>(i)].tag == tag) return i;
  return -1;
}

void Menu::setItemEnabled(int index, bool enabled) {
  if (index < 0 || index >= numberOfItems()) return;
  items_[static_cast<size_t>(index)].enabled = enabled;
  changed();
}

void Menu::setAutoenablesItems(bool flag) {
  autoenablesItems_ = flag;
  changed();
}

bool Menu::isItemSelectable(int index) const {
  if (index < 0 || index >= numberOfItems()) return false;
  const MenuItem& item = items_[static_cast<size_t>(index)];
  // Separators can never be chosen; for other items the enabled flag alone gives the answer.
  if (item.separator) return false;
  // Pop-up items without an action of their own still choose the pop-up's value.
  return item.enabled;
}

PopUpButton::~PopUpButton() = default;

const MenuItem* PopUpButton::selectedItem() const {
  const int index = indexOfSelectedItem();
  // The index is checked against the menu's size first, so a selection left past the end after
  // removals gives null instead of an exception from at().
  if (index < 0 || index >= numberOfItems()) return nullptr;
  return &menu().itemAtIndex(index);
}

}  // namespace vlx
