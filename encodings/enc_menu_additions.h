// Encoding menus: the encodings of one side, computer or handheld, appended to
// a menu in identifier order with separators between script blocks, and taken
// out again without touching the items others put there. Each item's tag is
// its encoding identifier; its represented object is a marker shared by every
// item and separator added here, which is how they are recognised later.
#pragma once

#include "encodings/registry.h"
#include "platform/export.h"
#include "platform/menu.h"

namespace NSMenuVLXEncAdditions {

// Appends the encodings of `platform` (0 or 1: every encoding; 2: those usable
// on the handheld; anything else: nothing), starting at Plain ASCII (8) when
// `includeASCII` is set and at 9 otherwise. Unnamed encodings and encodings the
// character-set converter lacks on this machine are left out. A separator
// precedes the first item of each block (8, 9, 16, 24, ... 168) unless the
// menu is still empty at that point.
VLX_EXPORT void addVLXEncItemsForPlatform(vlx::Menu& menu, VLXPlatform platform, bool includeASCII);
// Removes every item and separator added by addVLXEncItemsForPlatform, wherever
// it stands, and nothing else.
VLX_EXPORT void removeVLXEncItems(vlx::Menu& menu);

}  // namespace NSMenuVLXEncAdditions

namespace NSPopUpButtonVLXEncAdditions {

// The same two operations on a pop-up button's menu.
VLX_EXPORT void addVLXEncItemsForPlatform(vlx::PopUpButton& button, VLXPlatform platform,
                                          bool includeASCII);
VLX_EXPORT void removeVLXEncItems(vlx::PopUpButton& button);

}  // namespace NSPopUpButtonVLXEncAdditions

namespace vlx {
// The marker carried by the items the functions above add; null until the
// first call of addVLXEncItemsForPlatform in this process.
VLX_EXPORT const void* vlxEncMenuItemRepresentedObject();
}  // namespace vlx
