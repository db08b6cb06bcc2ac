/*
 * Tag lookups over a pop-up button's menu that pass over separators, since they carry tag 0 like
 * untagged items; a missing tag gives -1, null or the first item.
 */
#include "toolkit/popup_tag_additions.h"

namespace NSPopupButtonVellixEnc {

int32_t tagOfSelectedItem(const vlx::PopUpButton& button) {
  const vlx::MenuItem* item = button.selectedItem();
  return item ? item->tag : 0;
}

int indexOfItemWithTag(const vlx::PopUpButton& button, int32_t tag) {
  const vlx::Menu& menu = button.menu();
  const int first = menu.indexOfItemWithTag(tag);
  // The menu's own answer is kept unless it lands on a separator; a scan from the start then finds
  // the first non-separator with the tag: tag 0 with a separator at 2 and a plain item at 4 gives
  // 4.
  if (first < 0 || !menu.itemAtIndex(first).separator) return first;
  for (int i = 0; i < menu.numberOfItems(); ++i) {
    const vlx::MenuItem& item = menu.itemAtIndex(i);
    if (item.tag == tag && !item.separator) return i;
  }
  return -1;
}

const vlx::MenuItem* itemWithTag(const vlx::PopUpButton& button, int32_t tag) {
  const int index = indexOfItemWithTag(button, tag);
  return index < 0 ? nullptr : &button.menu().itemAtIndex(index);
}

void selectItemWithTag(vlx::PopUpButton& button, int32_t tag) {
  const int index = indexOfItemWithTag(button, tag);
  button.selectItemAtIndex(index < 0 ? 0 : index);
}

void itemWithTagSetEnabled(vlx::PopUpButton& button, int32_t tag, bool enabled) {
  // Unlike the other lookups this uses the menu's own search, so a separator carrying the tag can
  // be the item changed.
  const int index = button.menu().indexOfItemWithTag(tag);
  if (index >= 0) button.menu().setItemEnabled(index, enabled);
}

}  // namespace NSPopupButtonVellixEnc

void EmptyPopupButton::awakeFromNib(vlx::PopUpButton& button) { button.removeAllItems(); }
