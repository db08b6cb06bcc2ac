// Encoding menus: the two sides' lists, their separators, and removing only
// what was added.
#include "encodings/enc_menu_additions.h"

#include <gtest/gtest.h>

namespace {

// Tags in order, a separator as -1.
std::vector<int> layout(const vlx::Menu& menu) {
  std::vector<int> out;
  for (const vlx::MenuItem& item : menu.items()) out.push_back(item.separator ? -1 : item.tag);
  return out;
}

// Before anything is added in this process, nothing is removed. (Runs first:
// the marker lives for the whole process.)
TEST(EncodingMenus, RemovingBeforeAnyAddChangesNothing) {
  EXPECT_EQ(vlx::vlxEncMenuItemRepresentedObject(), nullptr);
  vlx::Menu menu;
  vlx::MenuItem item;
  item.tag = 5;
  menu.addItem(item);
  NSMenuVLXEncAdditions::removeVLXEncItems(menu);
  EXPECT_EQ(menu.numberOfItems(), 1);
}

TEST(EncodingMenus, BothSidesWithTheirBlocks) {
  const struct {
    VLXPlatform platform;
    bool ascii;
    std::vector<int> items;
  } cases[] = {
      {1, false, {9, 10, 11, -1, 16, 17, 18, -1, 24, 25, -1, 32, 33, 34, 36, 37, 38, -1, 40, 41, 42, -1, 48, 49, 50,
                  -1, 56, 57, 58, -1, 64, 65, 66, -1, 72, 73, 74, -1, 80, 81, 82, 83, 84, -1, 88, 89, 90, -1, 96, 97,
                  98, -1, 104, 105, 106, -1, 168, 169}},
      {2, true, {8, -1, 10, -1, 16, 17, 18, -1, 25, -1, 32, 33, 34, 36, 37, 38, -1, 41, 42, -1, 48, 49, -1, 57, -1,
                 64, 65, -1, 72, 73, -1, 81, 82, -1, 88, 89, -1, 97, -1, 105}},
  };
  for (const auto& c : cases) {
    vlx::Menu menu;
    NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, c.platform, c.ascii);
    EXPECT_EQ(layout(menu), c.items) << c.platform;
  }
  vlx::Menu computer;
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(computer, 0, true);
  EXPECT_EQ(computer.itemAtIndex(0).title, u"Plain ASCII");
  EXPECT_EQ(computer.itemAtIndex(2).title, u"Western - ISO");
  EXPECT_FALSE(computer.itemAtIndex(2).hasAction);
  for (VLXPlatform other : {3, -1}) {
    vlx::Menu none;
    NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(none, other, true);
    EXPECT_EQ(none.numberOfItems(), 0);
  }
}

TEST(EncodingMenus, AddingToItemsOfOthersAndRemovingAgain) {
  vlx::Menu menu;
  vlx::MenuItem guess;
  guess.title = u"Guess";
  menu.addItem(guess);
  menu.addItem(vlx::MenuItem::separatorItem());
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, 2, false);
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, 2, false);
  EXPECT_EQ(layout(menu)[2], -1);  // a separator after the items that were there
  EXPECT_EQ(layout(menu)[3], 10);
  NSMenuVLXEncAdditions::removeVLXEncItems(menu);
  EXPECT_EQ(layout(menu), (std::vector<int>{0, -1}));
}

}  // namespace
