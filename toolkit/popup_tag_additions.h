// Finding, selecting and reading the items of a pop-up button by their tag:
// an encoding pop-up's tags are encoding identifiers, a format pop-up's tags
// are formats. Separators carry the tag 0 like untagged items, so the
// lookups skip them.
#pragma once

#include <cstdint>

#include "platform/menu.h"

namespace NSPopupButtonVellixEnc {

// The tag of the selected item; 0 when nothing is selected.
int32_t tagOfSelectedItem(const vlx::PopUpButton& button);
// Index of the first item carrying `tag` that is not a separator; -1 when none.
int indexOfItemWithTag(const vlx::PopUpButton& button, int32_t tag);
// That item, or null.
const vlx::MenuItem* itemWithTag(const vlx::PopUpButton& button, int32_t tag);
// Selects that item, or the first item when there is none.
void selectItemWithTag(vlx::PopUpButton& button, int32_t tag);
// Enables or disables the first item carrying `tag` (separators included).
void itemWithTagSetEnabled(vlx::PopUpButton& button, int32_t tag, bool enabled);

}  // namespace NSPopupButtonVellixEnc

// A pop-up button that starts without items, for pop-ups filled at run time:
// whatever the interface put in it is removed once the interface is loaded.
class EmptyPopupButton {
 public:
  static void awakeFromNib(vlx::PopUpButton& button);
};
