// The preferences window, its generic encoding sheet and the welcome panel.
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/encoding_ids.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

using NSPopupButtonVellixEnc::tagOfSelectedItem;

class PrefsWindowTest : public AppFixture {
 protected:
  // Short accessors over the fixture's Prefs and its controls, which the test toolkit provides as
  // in-memory widgets.
  Prefs& p() { return *prefs; }
  void open() { p().showWin(nullptr); }
  MemoryComboBox& combo() { return *static_cast<MemoryComboBox*>(p().askCombo); }
  // The static_cast relies on every check box in the test toolkit being a MemoryCheckBox.
  MemoryCheckBox& box(CheckBox* b) { return *static_cast<MemoryCheckBox*>(b); }
};

TEST_F(PrefsWindowTest, OpeningShowsTheStoredValues) {
  launch({{"VersionID", int64_t{19}}, {"SourceTextEncoding", int64_t{16}}, {"LanguageGroup", int64_t{1}},
          {"TargetFormat", int64_t{1026}}, {"AskNotSureValue", int64_t{75}}, {"Compress", false}});
  open();
  EXPECT_TRUE(ui->prefsWindow->isVisible());
  EXPECT_EQ(tagOfSelectedItem(*p().sourceEncodingTMenu), 16);
  // Not stored in the launched domain, so the registered default of 10 is shown.
  EXPECT_EQ(tagOfSelectedItem(*p().sourceEncodingPMenu), 10);
  EXPECT_EQ(tagOfSelectedItem(*p().langGroupMenu), 1);
  EXPECT_EQ(tagOfSelectedItem(*p().targetFormatMenu), 1026);
  EXPECT_EQ(combo().stringValue(), u"75 %");
  EXPECT_FALSE(p().compressButton->state());
  EXPECT_FALSE(p().compressSmallestButton->state());
  // The smallest-compression box is enabled only while compression is on, and Compress is false
  // here.
  EXPECT_FALSE(p().compressSmallestButton->isEnabled());  // only with compression
  EXPECT_TRUE(p().autoQuitButton->state());
  EXPECT_FALSE(p().revertButton->isEnabled());
  // The generic-encoding button stays disabled under group 1; it is enabled under the generic
  // group, as a later test shows.
  EXPECT_FALSE(p().chooseSourceEncGenTButton->isEnabled());
  // Encoding menus: the text target offers Plain ASCII, the guess items stay first.
  EXPECT_NE(NSPopupButtonVellixEnc::indexOfItemWithTag(*p().targetEncodingTMenu, 8), -1);
  EXPECT_EQ(NSPopupButtonVellixEnc::indexOfItemWithTag(*p().sourceEncodingTMenu, 8), -1);
  // The guess item, tag 0, stays first in the Vellix source menu.
  EXPECT_EQ(p().sourceEncodingPMenu->menu().itemAtIndex(0).tag, 0);
  EXPECT_EQ(NSPopupButtonVellixEnc::indexOfItemWithTag(*p().sourceEncodingPMenu, 169), -1);
}

TEST_F(PrefsWindowTest, TheThresholdIsClampedAndShownAsAPercentage) {
  launch();
  open();
  const struct {
    const char16_t* typed;
    int64_t stored;
    const char16_t* shown;
  } cases[] = {{u"150", 100, u"100 %"}, {u"-3", 0, u"0 %"}, {u"abc", 0, u"0 %"}, {u"75 %", 75, u"75 %"}, {u" 42x", 42, u"42 %"}};
  for (const auto& c : cases) {
    combo().type(c.typed);
    EXPECT_EQ(stored("AskNotSureValue"), c.stored) << utf16ToUtf8(c.typed);
    EXPECT_EQ(combo().stringValue(), c.shown);
    // Both the string and the object value show the formatted "N %" text.
    EXPECT_EQ(combo().objectValue(), c.shown);
  }
  // Any stored change enables Revert.
  EXPECT_TRUE(p().revertButton->isEnabled());
}

TEST_F(PrefsWindowTest, TheBookmarkPatternIsStoredRemovedAndReverted) {
  launch();
  open();
  TextField& field = *p().bookmarkPatternField;
  EXPECT_EQ(field.stringValue(), u"");
  field.setStringValue(u"^Chapter ");
  field.sendAction();
  // The action stores the field's text as the pattern.
  EXPECT_EQ(other.stringForKey("BookmarkPattern"), std::optional<std::string>("^Chapter "));
  EXPECT_EQ(p().bookmarkPattern(), "^Chapter ");
  EXPECT_TRUE(p().revertButton->isEnabled());
  p().revertButton->sendAction();
  // Nothing was stored when the window opened, so Revert removes the key.
  EXPECT_FALSE(other.objectForKey("BookmarkPattern"));
  EXPECT_EQ(field.stringValue(), u"");
  field.setStringValue(u"^Kapitola ");
  field.sendAction();
  p().prefsWin->close();
  // Reopening the window reads the stored pattern back into the field.
  open();  // shown again as stored
  EXPECT_EQ(field.stringValue(), u"^Kapitola ");
  field.setStringValue(u"");
  field.sendAction();
  // An empty field removes the key instead of storing an empty string.
  EXPECT_FALSE(other.objectForKey("BookmarkPattern"));
}

TEST_F(PrefsWindowTest, RevertRestoresAndStoresEveryValueOfTheOpening) {
  launch({{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}});
  open();
  pickTag(inMemory(p().targetFormatMenu), 2);
  box(p().compressSmallestButton).click();
  EXPECT_TRUE(other.boolForKey("CompressSmallest"));
  box(p().compressButton).click();
  EXPECT_FALSE(p().compressSmallestButton->isEnabled());
  pickTag(inMemory(p().targetEncodingTMenu), 168);
  // Opening again while shown does not refresh what Revert goes back to.
  open();
  p().revertButton->sendAction();
  EXPECT_FALSE(p().revertButton->isEnabled());
  // TargetFormat goes back to the 1 the window showed when it opened, which came from the
  // registered defaults.
  EXPECT_EQ(stored("TargetFormat"), 1);
  EXPECT_TRUE(other.boolForKey("Compress"));
  EXPECT_FALSE(other.boolForKey("CompressSmallest"));
  EXPECT_FALSE(p().compressSmallestButton->state());
  // Compression is back on, so the smallest-compression box is enabled again.
  EXPECT_TRUE(p().compressSmallestButton->isEnabled());
  EXPECT_EQ(stored("TargetTextEncoding"), 169);
  EXPECT_EQ(tagOfSelectedItem(*p().targetFormatMenu), 1);
  // All thirteen values are now in the domain.
  const DefaultsDictionary after = *other.persistentDomainForName(kConverterDomain);
  // Revert stores all thirteen values, including those that were never changed and had only
  // registered defaults.
  for (const char* key : {"SourceTextEncoding", "SourceVellixEncoding", "LanguageGroup", "TargetTextEncoding",
                          "TargetVellixEncoding", "TargetFormat", "AskNotSure", "AskNotSureValue", "OpenInHSM",
                          "Compress", "CompressSmallest", "AutoQuit", "SourceTextGenericEncoding"})
    EXPECT_TRUE(after.count(key)) << key;
}

TEST_F(PrefsWindowTest, GuessingTheVellixSourceNeedsALanguageGroup) {
  launch();  // the generic group
  open();
  // Picking the guess item (0) under the generic group is refused with a sheet on the preferences
  // window.
  pickTag(inMemory(p().sourceEncodingPMenu), 0);
  ASSERT_EQ(backend.sheetAlerts.size(), 1u);
  EXPECT_EQ(backend.sheetAlerts[0].title, u"Unable to guess Vellix encoding with current settings.");
  EXPECT_EQ(backend.sheetAlerts[0].window, ui->prefsWindow);
  EXPECT_EQ(tagOfSelectedItem(*p().sourceEncodingPMenu), 10);
  // Neither the menu nor the store changes, so Revert stays disabled.
  EXPECT_FALSE(other.objectForKey("SourceVellixEncoding"));  // still the registered 10
  EXPECT_EQ(p().sourceEncForType(VLXTypeDatabase), 10);
  EXPECT_FALSE(p().revertButton->isEnabled());
}

TEST_F(PrefsWindowTest, ChoosingTheGenericGroupWhileGuessingTheVellixSource) {
  launch({{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}, {"SourceVellixEncoding", int64_t{0}}});
  open();
  // Switching to the generic group while guessing raises the alert and forces the Vellix source to
  // 10, and both keys are stored.
  pickTag(inMemory(p().langGroupMenu), 0);
  ASSERT_EQ(backend.sheetAlerts.size(), 1u);
  EXPECT_EQ(tagOfSelectedItem(*p().sourceEncodingPMenu), 10);
  EXPECT_EQ(stored("SourceVellixEncoding"), 10);
  EXPECT_EQ(stored("LanguageGroup"), 0);
  EXPECT_TRUE(p().revertButton->isEnabled());
  EXPECT_TRUE(p().chooseSourceEncGenTButton->isEnabled());
}

TEST_F(PrefsWindowTest, TheGenericEncodingSheet) {
  launch();
  open();
  // The sheet is attached to the preferences window.
  p().chooseSourceEncGenTButton->sendAction();
  ASSERT_EQ(backend.sheets.size(), 1u);
  EXPECT_EQ(backend.sheets[0].first, ui->sourceEncGenTSheet);
  EXPECT_EQ(backend.sheets[0].second, ui->prefsWindow);
  NSPopupButtonVellixEnc::selectItemWithTag(*p().sourceEncodingGenTMenu, 16);
  // Saving stores the chosen tag and ends the sheet.
  p().saveSourceEncGenTButton->sendAction();
  EXPECT_EQ(stored("SourceTextGenericEncoding"), 16);
  EXPECT_EQ(backend.endedSheets, std::vector<Window*>{ui->sourceEncGenTSheet});
  EXPECT_TRUE(p().revertButton->isEnabled());
}

TEST_F(PrefsWindowTest, TheZentraItem) {
  launch({{"VersionID", int64_t{19}}, {"TargetVellixEncoding", int64_t{17}}});
  open();
  // With no tool domain, choosing to follow the tool is refused with an alert, and the menu goes
  // back to the stored 17.
  pickTag(inMemory(p().targetEncodingPMenu), 0);  // the tool is not set up
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"The Zentra preferences couldn't be found."});
  EXPECT_EQ(stored("TargetVellixEncoding"), 17);
  EXPECT_EQ(tagOfSelectedItem(*p().targetEncodingPMenu), 17);
  EXPECT_FALSE(p().revertButton->isEnabled());

  setZentra(33);
  pickTag(inMemory(p().targetEncodingPMenu), 0);
  // Once the tool domain exists, 0 is stored and the tool's encoding name is shown in the field.
  EXPECT_EQ(stored("TargetVellixEncoding"), 0);
  EXPECT_EQ(p().zentraEncodingField->stringValue(), VLXEncName(33));
  EXPECT_TRUE(p().revertButton->isEnabled());
}

TEST_F(PrefsWindowTest, TheAskControlsFollowTheSources) {
  launch({{"VersionID", int64_t{19}}, {"SourceTextEncoding", int64_t{16}}, {"SourceVellixEncoding", int64_t{10}},
          {"LanguageGroup", int64_t{1}}});
  open();
  // Both sources are fixed encodings, so the ask controls are disabled.
  EXPECT_FALSE(p().askButton->isEnabled());
  EXPECT_FALSE(p().askCombo->isEnabled());
  // Picking the guess item (0) for the text source enables them.
  pickTag(inMemory(p().sourceEncodingTMenu), 0);
  EXPECT_TRUE(p().askButton->isEnabled());
  EXPECT_TRUE(p().askCombo->isEnabled());
  // Unchecking the box disables the threshold combo and stores AskNotSure as false.
  box(p().askButton).click();
  EXPECT_FALSE(p().askCombo->isEnabled());
  EXPECT_FALSE(other.boolForKey("AskNotSure"));
}

TEST_F(PrefsWindowTest, TheWelcomePanel) {
  // The group's basic handheld encoding replaces the Western default (10),
  // and only that value.
  const struct {
    int64_t target, source;
    int32_t group;
    int64_t targetAfter, sourceAfter;
  } cases[] = {
      {VLXEncWinWestern, VLXEncWinWestern, VLXLangGroupCE, kEncWinCE, kEncWinCE},
      {VLXEncWinWestern, kEncISOCE, VLXLangGroupCyrillic, kEncWinCy, kEncISOCE},
      {kEncWinCE, VLXEncWinWestern, VLXLangGroupGerman, kEncWinCE, VLXEncWinWestern},
  };
  for (const auto& c : cases) {
    // Removing the domain file makes each launch a first launch, so the welcome panel runs again.
    std::filesystem::remove(home.domainPath(kConverterDomain));
    // The script runs inside the welcome window's modal session; it stores the two encodings and
    // picks a group before closing the panel.
    backend.modalScript.push_back([&](Window& w) {
      EXPECT_EQ(&w, ui->welcomeWindow);
      ASSERT_TRUE(other.setInteger(c.target, "TargetVellixEncoding"));
      ASSERT_TRUE(other.setInteger(c.source, "SourceVellixEncoding"));
      pickTag(inMemory(ui->welcomeLangGroupMenu), c.group);
      ui->welcomeCloseButton->sendAction();
    });
    launch({}, {});
    ASSERT_TRUE(p().isThisFirstLaunch());
    ASSERT_EQ(backend.modalWindowsRun.back(), ui->welcomeWindow);
    EXPECT_FALSE(ui->welcomeWindow->isVisible());
    EXPECT_EQ(stored("LanguageGroup"), c.group);
    // Only a Vellix value equal to 10 is replaced by the group's encoding; case 3's target is
    // already CE, and its source stays 10 under the German group.
    EXPECT_EQ(stored("TargetVellixEncoding"), c.targetAfter) << c.group;
    EXPECT_EQ(stored("SourceVellixEncoding"), c.sourceAfter) << c.group;
  }
  // A second start is no first launch.
  const size_t runs = backend.modalWindowsRun.size();
  launch({}, {});
  // No new modal run means the welcome panel was not shown.
  EXPECT_EQ(backend.modalWindowsRun.size(), runs);
}

// A choice that cannot be stored (here every write fails as on a full disk)
// is lost: the user is told once, with the file and the reason, and the
// window shows what is stored.
TEST_F(PrefsWindowTest, AChoiceThatCannotBeStoredIsToldAndTheWindowShowsTheStoredValue) {
  const std::u16string title = u"The preference couldn't be saved.";
  // The message names the domain file and the system's text for EFBIG.
  const std::u16string message = u"The settings file " + utf8ToUtf16(home.domainPath(kConverterDomain)) +
                                 u" could not be written: " + utf8ToUtf16(std::strerror(EFBIG)) + u".";
  const DefaultsDictionary settings = {{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}};
  DefaultsDictionary guessing = settings;
  // Group 1 with the Vellix source set to guess, so switching to the generic group also has to
  // store the Vellix source.
  guessing["SourceVellixEncoding"] = int64_t{0};
  const struct {
    const char* label;
    DefaultsDictionary settings;
    std::function<void()> choose;
    std::function<void()> expectShown;
  } cases[] = {
      {"a check box", settings, [this] { box(p().compressButton).click(); },
       [this] {
         EXPECT_TRUE(p().compressButton->state());
         EXPECT_TRUE(p().compressSmallestButton->isEnabled());
       }},
      {"a pop-up", settings, [this] { pickTag(inMemory(p().targetFormatMenu), 2); },
       [this] { EXPECT_EQ(tagOfSelectedItem(*p().targetFormatMenu), 1); }},
      {"the threshold", settings, [this] { combo().type(u"80"); },
       [this] { EXPECT_EQ(combo().stringValue(), u"60 %"); }},
      {"the bookmark pattern", settings,
       [this] {
         p().bookmarkPatternField->setStringValue(u"^Chapter ");
         p().bookmarkPatternField->sendAction();
       },
       [this] { EXPECT_EQ(p().bookmarkPatternField->stringValue(), u""); }},
      // The generic group while guessing databases stores two settings: one report.
      {"the generic group", guessing, [this] { pickTag(inMemory(p().langGroupMenu), 0); },
       [this] {
         EXPECT_EQ(tagOfSelectedItem(*p().langGroupMenu), 1);
         EXPECT_EQ(tagOfSelectedItem(*p().sourceEncodingPMenu), 0);
         EXPECT_FALSE(p().chooseSourceEncGenTButton->isEnabled());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    launch(c.settings);
    // Snapshot of the domain before the choice, for checking that the failed write changed
    // nothing.
    const DefaultsDictionary before = *other.persistentDomainForName(kConverterDomain);
    open();
    // Cleared after launch and opening, so only alerts raised by the choice are counted.
    backend.alerts.clear();
    {
      // The limit is active only while the choice is made, so the reads after it succeed.
      const FileSizeLimit full;
      c.choose();
    }
    EXPECT_EQ(*other.persistentDomainForName(kConverterDomain), before);
    // Exactly one alert, even when the choice stores two settings.
    ASSERT_EQ(backend.alerts.size(), 1u);
    EXPECT_EQ(backend.alerts[0].title, title);
    EXPECT_EQ(backend.alerts[0].message, message);
    c.expectShown();
    // Closed so that the next case's launch and open start with a closed window.
    p().prefsWin->close();
  }

  // Revert stores every value: one report for them all.
  launch(settings);
  open();
  pickTag(inMemory(p().targetFormatMenu), 2);
  backend.alerts.clear();
  {
    const FileSizeLimit full;
    p().revertButton->sendAction();
  }
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{title});
  // The failed Revert leaves the 2 stored earlier in place, and the menu shows that stored value.
  EXPECT_EQ(stored("TargetFormat"), 2);
  EXPECT_EQ(tagOfSelectedItem(*p().targetFormatMenu), 2);
}

// The welcome panel's choice too.
TEST_F(PrefsWindowTest, AWelcomeChoiceThatCannotBeStoredIsTold) {
  std::optional<FileSizeLimit> full;
  // The limit is set only around the group pick and lifted before the panel closes, so only the
  // group choice fails to store.
  backend.modalScript.push_back([&](Window&) {
    full.emplace();
    pickTag(inMemory(ui->welcomeLangGroupMenu), VLXLangGroupCE);
    full.reset();
    ui->welcomeCloseButton->sendAction();
  });
  launch({}, {});
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"The preference couldn't be saved."});
  // The group was not stored, and the user was told once.
  EXPECT_NE(stored("LanguageGroup"), VLXLangGroupCE);
}

}  // namespace
}  // namespace vlx::testing
