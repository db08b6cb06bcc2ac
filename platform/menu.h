// Menus and pop-up buttons without a toolkit. A Menu is plain data: an ordered
// list of items, each with a title, a tag, a represented object, an enabled
// flag and a separator mark. A PopUpButton shows one menu and selects one of
// its items; a front end implements it over its own widget and follows the
// menu's changes through its change callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/export.h"

namespace vlx {

struct VLX_EXPORT MenuItem {
  std::u16string title;
  int32_t tag = 0;
  // Identifies who added the item; compared by identity, never dereferenced.
  const void* representedObject = nullptr;
  bool separator = false;
  bool enabled = true;
  // Whether the item sends an action of its own when chosen.
  bool hasAction = false;

  static MenuItem separatorItem(const void* representedObject = nullptr);
};

class VLX_EXPORT Menu {
 public:
  int numberOfItems() const { return static_cast<int>(items_.size()); }
  const MenuItem& itemAtIndex(int index) const { return items_.at(static_cast<size_t>(index)); }
  MenuItem& itemAtIndex(int index) { return items_.at(static_cast<size_t>(index)); }
  const std::vector<MenuItem>& items() const { return items_; }

  void addItem(MenuItem item);
  void insertItem(MenuItem item, int index);
  void removeItemAtIndex(int index);
  void removeAllItems();
  // Index of the first item carrying `tag`, separators included; -1 when none.
  int indexOfItemWithTag(int32_t tag) const;
  // Enables or disables one item.
  void setItemEnabled(int index, bool enabled);

  // With automatic enabling on, the menu decides which items can be chosen by
  // whether they have an action; off, each item's own flag decides.
  bool autoenablesItems() const { return autoenablesItems_; }
  void setAutoenablesItems(bool flag);
  // Whether the user can choose the item at `index`.
  bool isItemSelectable(int index) const;

  // Called after every change; a front end redraws its widget from here.
  std::function<void()> onChange;

 private:
  void changed();
  std::vector<MenuItem> items_;
  bool autoenablesItems_ = true;
};

// A pop-up button: one menu, at most one selected item.
class VLX_EXPORT PopUpButton {
 public:
  virtual ~PopUpButton();
  virtual Menu& menu() = 0;
  virtual const Menu& menu() const = 0;
  // -1 when nothing is selected.
  virtual int indexOfSelectedItem() const = 0;
  // -1 clears the selection; an index past the end selects nothing.
  virtual void selectItemAtIndex(int index) = 0;

  int numberOfItems() const { return menu().numberOfItems(); }
  const MenuItem* selectedItem() const;
  void removeAllItems() { menu().removeAllItems(); }
};

}  // namespace vlx
