#include "encodings/enc_menu_additions.h"

#include <atomic>

#include "encodings/registry_internal.h"

namespace {

// The marker: one object for the life of the process. Its address is what
// items are compared with; the flag says whether it has been handed out yet.
const char markerObject = 0;
std::atomic<bool> markerCreated{false};

constexpr VLXEnc kLastListedEnc = 255;

// Blocks start at 9 and at every multiple of 8, so Plain ASCII stands alone.
bool startsBlock(VLXEnc enc) { return enc == 9 || enc % 8 == 0; }

}  // namespace

namespace vlx {
const void* vlxEncMenuItemRepresentedObject() {
  return markerCreated.load(std::memory_order_acquire) ? &markerObject : nullptr;
}
}  // namespace vlx

namespace NSMenuVLXEncAdditions {

void addVLXEncItemsForPlatform(vlx::Menu& menu, VLXPlatform platform, bool includeASCII) {
  markerCreated.store(true, std::memory_order_release);
  const void* marker = &markerObject;
  if (platform != VLXPlatformAny && platform != VLXPlatformComputer && platform != VLXPlatformPalm)
    return;
  bool hasItems = menu.numberOfItems() > 0;
  bool separatorDue = false;
  for (VLXEnc enc = includeASCII ? VLXEncASCII : VLXEncASCII + 1; enc <= kLastListedEnc; ++enc) {
    if (startsBlock(enc) && hasItems) separatorDue = true;
    std::optional<std::u16string> name = vlxEncNameOrNil(enc);
    if (!name || !VLXEncIsAvailable(enc)) continue;
    if (platform == VLXPlatformPalm && VLXEncPlatform(enc) == VLXPlatformComputer) continue;
    if (separatorDue) {
      menu.addItem(vlx::MenuItem::separatorItem(marker));
      separatorDue = false;
    }
    vlx::MenuItem item;
    item.title = std::move(*name);
    item.tag = enc;
    item.representedObject = marker;
    menu.addItem(std::move(item));
    hasItems = true;
  }
}

void removeVLXEncItems(vlx::Menu& menu) {
  const void* marker = vlx::vlxEncMenuItemRepresentedObject();
  if (marker == nullptr) return;
  for (int i = 0; i < menu.numberOfItems();) {
    if (menu.itemAtIndex(i).representedObject == marker)
      menu.removeItemAtIndex(i);
    else
      ++i;
  }
}

}  // namespace NSMenuVLXEncAdditions

namespace NSPopUpButtonVLXEncAdditions {

void addVLXEncItemsForPlatform(vlx::PopUpButton& button, VLXPlatform platform, bool includeASCII) {
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(button.menu(), platform, includeASCII);
}

void removeVLXEncItems(vlx::PopUpButton& button) {
  NSMenuVLXEncAdditions::removeVLXEncItems(button.menu());
}

}  // namespace NSPopUpButtonVLXEncAdditions
