// Prefs as the preferences window's controller: every control stores its
// setting at once; Revert restores the values of the last opening.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "encodings/enc_menu_additions.h"
#include "platform/localization.h"
#include "prefs/keys.h"
#include "prefs/prefs.h"
#include "toolkit/popup_tag_additions.h"

namespace keys = vlx::prefs_keys;
using NSPopupButtonVellixEnc::selectItemWithTag;
using NSPopupButtonVellixEnc::tagOfSelectedItem;

namespace {

// The twelve values under their keys, in the order the window reads and
// stores them: integers, or flags stored as booleans ("AutoQuit" is read as an
// integer, non-zero meaning YES).
struct ValueKey {
  // Exactly one of number and flag is set in each entry. readWindowValues and storeAllValues
  // choose their branch by whether number is null.
  const char* key;
  int32_t PrefsValues::*number;
  bool PrefsValues::*flag;
  // Affects only how a flag is read: integerForKey != 0 instead of boolForKey. Storing still goes
  // through storeBool.
  bool flagReadAsInteger;
};
// The table order fixes the order of reads and of Revert's writes. The bookmark pattern is handled
// apart from the table because it is a string and its key is removed when empty.
constexpr ValueKey kValueKeys[] = {
    {keys::kSourceTextEncoding, &PrefsValues::sourceEncodingT, nullptr, false},
    {keys::kSourceVellixEncoding, &PrefsValues::sourceEncodingP, nullptr, false},
    {keys::kLanguageGroup, &PrefsValues::langGroup, nullptr, false},
    {keys::kTargetTextEncoding, &PrefsValues::targetEncodingT, nullptr, false},
    {keys::kTargetVellixEncoding, &PrefsValues::targetEncodingP, nullptr, false},
    {keys::kTargetFormat, &PrefsValues::targetFormat, nullptr, false},
    {keys::kAskNotSure, nullptr, &PrefsValues::askNotSure, false},
    {keys::kAskNotSureValue, &PrefsValues::askNotSureValue, nullptr, false},
    {keys::kOpenInHSM, nullptr, &PrefsValues::openInHSM, false},
    {keys::kCompress, nullptr, &PrefsValues::compress, false},
    {keys::kCompressSmallest, nullptr, &PrefsValues::compressSmallest, false},
    {keys::kAutoQuit, nullptr, &PrefsValues::autoQuit, true},
    {keys::kSourceTextGenericEncoding, &PrefsValues::sourceEncodingGenT, nullptr, false},
};

// Adds to `menu` the encodings the setting `key` may take.
void fill(vlx::PopUpButton* menu, const char* key) {
  // A null menu or a key without choices leaves the menu as it is.
  const std::optional<EncodingChoices> choices = encodingChoicesForKey(key);
  if (menu && choices)
    NSPopUpButtonVLXEncAdditions::addVLXEncItemsForPlatform(*menu, choices->platform, choices->includeASCII);
}
}  // namespace

// Source text and generic source text share the computer list without Plain ASCII. Only target
// text includes Plain ASCII. Both handheld keys use the Palm list without it.
std::optional<EncodingChoices> encodingChoicesForKey(std::string_view key) {
  if (key == keys::kSourceTextEncoding || key == keys::kSourceTextGenericEncoding)
    return EncodingChoices{VLXPlatformComputer, false};
  if (key == keys::kSourceVellixEncoding) return EncodingChoices{VLXPlatformPalm, false};
  if (key == keys::kTargetTextEncoding) return EncodingChoices{VLXPlatformComputer, true};
  if (key == keys::kTargetVellixEncoding) return EncodingChoices{VLXPlatformPalm, false};
  return std::nullopt;
}

// Builds a throwaway menu with the same encoding items the window adds, then checks tag and
// selectability. Tag 0 always gives false, since the window's item of tag 0 comes from the
// pop-up's layout rather than this list.
bool offersEncoding(std::string_view key, VLXEnc enc) {
  const std::optional<EncodingChoices> choices = encodingChoicesForKey(key);
  if (!choices || enc == 0) return false;
  vlx::Menu menu;
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, choices->platform, choices->includeASCII);
  for (int i = 0; i < menu.numberOfItems(); ++i)
    if (menu.itemAtIndex(i).tag == enc && menu.isItemSelectable(i)) return true;
  return false;
}

void Prefs::showWin(vlx::Control*) {
  // A visible window is only brought to the front. values, valuesOld and the Revert button are
  // kept, so Revert still restores the values from when the window was opened.
  if (prefsWin->isVisible()) {
    prefsWin->makeKeyAndOrderFront();
    return;
  }
  // The menus are filled once, so reopening adds no duplicate items. The generic menu is filled
  // only while empty, because runWelcomePanel may already have filled it.
  if (!isWindowInited) {
    fill(sourceEncodingTMenu, keys::kSourceTextEncoding);
    fill(sourceEncodingPMenu, keys::kSourceVellixEncoding);
    fill(targetEncodingTMenu, keys::kTargetTextEncoding);
    fill(targetEncodingPMenu, keys::kTargetVellixEncoding);
    if (sourceEncodingGenTMenu->numberOfItems() == 0) fill(sourceEncodingGenTMenu, keys::kSourceTextGenericEncoding);
    isWindowInited = true;
  }
  // Also resets valuesOld, making this opening the point Revert returns to. It must come before
  // showValues.
  readWindowValues();
  showValues();
  updateZentraEncodingField();
  updateAskNotSureEnabled();
  updateCompressSmallestEnabled();
  // A generic text encoding can be chosen only for the generic group 0.
  chooseSourceEncGenTButton->setEnabled(values.langGroup == 0);
  revertButton->setEnabled(false);
  prefsWin->makeKeyAndOrderFront();
}

void Prefs::readWindowValues() {
  for (const ValueKey& v : kValueKeys) {
    if (v.number)
      values.*v.number = vlx::saturateToInt32(defaults_.integerForKey(v.key));
    else
      values.*v.flag = v.flagReadAsInteger ? defaults_.integerForKey(v.key) != 0 : defaults_.boolForKey(v.key);
  }
  values.bookmarkPattern = defaults_.stringForKey(keys::kBookmarkPattern).value_or("");
  // The snapshot Revert restores.
  valuesOld = values;
}

void Prefs::showValues() {
  selectItemWithTag(*sourceEncodingTMenu, values.sourceEncodingT);
  selectItemWithTag(*sourceEncodingPMenu, values.sourceEncodingP);
  selectItemWithTag(*langGroupMenu, values.langGroup);
  selectItemWithTag(*targetEncodingTMenu, values.targetEncodingT);
  selectItemWithTag(*targetEncodingPMenu, values.targetEncodingP);
  selectItemWithTag(*targetFormatMenu, values.targetFormat);
  askButton->setState(values.askNotSure);
  // Clamps values.askNotSureValue in place. Example: a stored 150 shows as "100 %" and values
  // holds 100, while the store keeps 150 until something is stored.
  setPercentValueForCombo(&values.askNotSureValue, askCombo);
  openInHSMButton->setState(values.openInHSM);
  compressButton->setState(values.compress);
  compressSmallestButton->setState(values.compressSmallest);
  autoQuitButton->setState(values.autoQuit);
  selectItemWithTag(*sourceEncodingGenTMenu, values.sourceEncodingGenT);
  bookmarkPatternField->setStringValue(vlx::utf8ToUtf16(values.bookmarkPattern));
}

// Writes every value, including unchanged ones. Each write goes through noteStored, so inside a
// StoreScope several failures give one report.
void Prefs::storeAllValues() {
  for (const ValueKey& v : kValueKeys) {
    if (v.number)
      storeInteger(values.*v.number, v.key);
    else
      storeBool(values.*v.flag, v.key);
  }
  storeBookmarkPattern();
}

void Prefs::storeBookmarkPattern() {
  // An empty pattern removes the key; reading it back then gives "" through value_or.
  if (values.bookmarkPattern.empty())
    noteStored(defaults_.removeObjectForKey(keys::kBookmarkPattern));
  else
    noteStored(defaults_.setObject(vlx::DefaultsValue(values.bookmarkPattern), keys::kBookmarkPattern));
}

void Prefs::storeInteger(int64_t value, const char* key) { noteStored(defaults_.setInteger(value, key)); }

void Prefs::storeBool(bool value, const char* key) { noteStored(defaults_.setBool(value, key)); }

void Prefs::noteStored(bool stored) {
  // Keeps only the first failure's errno. EIO stands in when errno is 0, so a nonzero storeError_
  // always marks a failure.
  if (!stored && storeError_ == 0) storeError_ = errno != 0 ? errno : EIO;
  // Outside any StoreScope, the failure is reported at once.
  if (storeDepth_ == 0) reportStoreFailure();
}

void Prefs::reportStoreFailure() {
  if (storeError_ == 0) return;
  const int error = storeError_;
  // Cleared before reporting, so a failure during the report starts a new one.
  storeError_ = 0;
  // The change is lost: the window shows what is stored, not what was chosen.
  if (prefsWin && prefsWin->isVisible()) {
    // readWindowValues overwrites valuesOld. Saving and restoring it keeps the opening's values as
    // the Revert point after the window reloads from the store.
    const PrefsValues old = valuesOld;
    readWindowValues();
    valuesOld = old;
    showValues();
    updateZentraEncodingField();
    updateAskNotSureEnabled();
    updateCompressSmallestEnabled();
    chooseSourceEncGenTButton->setEnabled(values.langGroup == 0);
  }
  const std::u16string title = vlx::localizedString("The preference couldn't be saved.");
  std::u16string message = vlx::localizedString("The settings file %@ could not be written: %@.");
  // The file, then the system's own words for the reason, in place of the
  // two "%@" in turn.
  for (const std::string& part : {vlx::UserDefaults::persistentDomainPath(defaults_.domainName()),
                                  std::string(std::strerror(error))}) {
    // With fewer than two "%@" in the localized message, the remaining parts are dropped. Each
    // replacement covers the two characters of "%@".
    const size_t at = message.find(u"%@");
    if (at == std::u16string::npos) break;
    message.replace(at, 2, vlx::utf8ToUtf16(part));
  }
  // A set handler replaces the alert.
  if (storeFailureHandler) {
    storeFailureHandler(title, message);
    return;
  }
  vlx::platformBackend().runAlertPanel(title, message, vlx::localizedString("OK"), nullptr, nullptr);
}

void Prefs::setBookmarkPattern(vlx::TextField* sender) {
  const std::string pattern = vlx::utf16ToUtf8(sender->stringValue());
  // Unchanged text stores nothing and leaves the Revert button as it is.
  if (pattern == values.bookmarkPattern) return;
  values.bookmarkPattern = pattern;
  storeBookmarkPattern();
  revertButton->setEnabled(true);
}

void Prefs::revert(vlx::Control*) {
  // The scope holds back failure reports from every store made by storeAllValues until revert
  // returns.
  const StoreScope scope(*this);
  values = valuesOld;
  showValues();
  revertButton->setEnabled(false);
  updateZentraEncodingField();
  updateAskNotSureEnabled();
  updateCompressSmallestEnabled();
  chooseSourceEncGenTButton->setEnabled(values.langGroup == 0);
  storeAllValues();
}

void Prefs::setAskNotSure(vlx::CheckBox* sender) {
  storeCheckBox(sender, values.askNotSure, keys::kAskNotSure);
  askCombo->setEnabled(values.askNotSure);
}

void Prefs::setAskNotSureValue(vlx::ComboBox* sender) {
  // Example: typing 150 stores 100 and shows "100 %"; typing -5 stores 0.
  int value = sender->intValue();
  setPercentValueForCombo(&value, sender);
  values.askNotSureValue = value;
  storeInteger(values.askNotSureValue, keys::kAskNotSureValue);
  revertButton->setEnabled(true);
}

void Prefs::setPercentValueForCombo(int* value, vlx::ComboBox* combo) {
  *value = std::clamp(*value, 0, 100);
  const std::u16string text = vlx::utf8ToUtf16(std::to_string(*value)) + u" %";
  combo->setStringValue(text);
  combo->setObjectValue(text);
}

void Prefs::setSourceEncT(vlx::PopUpControl* sender) {
  values.sourceEncodingT = tagOfSelectedItem(*sender);
  storeInteger(values.sourceEncodingT, keys::kSourceTextEncoding);
  revertButton->setEnabled(true);
  // The ask controls depend on whether either source encoding is 0, so they are updated after
  // every source change.
  updateAskNotSureEnabled();
}

void Prefs::setSourceEncP(vlx::PopUpControl* sender) {
  const int32_t tag = tagOfSelectedItem(*sender);
  // Guessing the handheld encoding is refused under the generic group. The alert appears, the
  // previous tag is selected again, and nothing is stored.
  if (tag == 0 && values.langGroup == 0) {
    alertCantGuessPalmIfLangGroupGenericAttachedTo(prefsWin);
    selectItemWithTag(*sender, values.sourceEncodingP);
    return;
  }
  values.sourceEncodingP = tag;
  storeInteger(values.sourceEncodingP, keys::kSourceVellixEncoding);
  revertButton->setEnabled(true);
  updateAskNotSureEnabled();
}

void Prefs::setLangGroup(vlx::PopUpControl* sender) {
  const StoreScope scope(*this);
  // The welcome panel's menu also sets the group. Changes from it do not enable Revert, and they
  // act on the welcome button and window.
  const bool welcome = sender == sourceEncodingGenTWelcomeMenu;
  values.langGroup = tagOfSelectedItem(*sender);
  storeInteger(values.langGroup, keys::kLanguageGroup);
  if (!welcome) revertButton->setEnabled(true);
  vlx::Button* chooseButton = welcome ? chooseSourceEncGenTWelcomeButton : chooseSourceEncGenTButton;
  if (values.langGroup == 0) {
    chooseButton->setEnabled(true);
    // With no generic text encoding yet, the sheet opens on the sender's window.
    if (values.sourceEncodingGenT == 0) chooseSourceEncGenT(sender);
    // The generic group cannot guess, so a handheld source of 0 becomes Western. From the welcome
    // panel it is stored directly. In the window it goes through setSourceEncP, which also updates
    // values and Revert, and whose check passes because the tag is nonzero.
    if (values.sourceEncodingP == 0) {
      alertCantGuessPalmIfLangGroupGenericAttachedTo(welcome ? welcomeWin : prefsWin);
      if (welcome) {
        storeInteger(VLXEncWinWestern, keys::kSourceVellixEncoding);
      } else {
        selectItemWithTag(*sourceEncodingPMenu, VLXEncWinWestern);
        setSourceEncP(sourceEncodingPMenu);
      }
    }
  } else {
    chooseButton->setEnabled(false);
  }
  // The group's basic handheld encoding replaces Western - Windows/Palm. The
  // generic group has none (0): storing it would mean "follow the Zentra tool"
  // and "guess", which the generic group cannot do, so the keys stay.
  const VLXEnc p =
      welcome ? VLXLangGroupEnc(values.langGroup, VLXPlatformPalm, VLXLangGroupEncBasicIdx(values.langGroup)) : 0;
  // Only keys still holding Western are replaced, so any other handheld encoding already stored is
  // kept. p is nonzero only from the welcome panel.
  if (p != 0) {
    if (defaults_.integerForKey(keys::kTargetVellixEncoding) == VLXEncWinWestern)
      storeInteger(p, keys::kTargetVellixEncoding);
    if (defaults_.integerForKey(keys::kSourceVellixEncoding) == VLXEncWinWestern)
      storeInteger(p, keys::kSourceVellixEncoding);
  }
}

void Prefs::setTargetEncT(vlx::PopUpControl* sender) {
  values.targetEncodingT = tagOfSelectedItem(*sender);
  storeInteger(values.targetEncodingT, keys::kTargetTextEncoding);
  revertButton->setEnabled(true);
}

void Prefs::setTargetEncP(vlx::PopUpControl* sender) {
  const int32_t tag = tagOfSelectedItem(*sender);
  values.targetEncodingP = tag;
  // The Zentra tool is asked only when 0 is chosen. The field shows its encoding or is cleared.
  const VLXEnc z = tag == 0 ? VLXEncFromZentra() : 0;
  updateZentraEncodingField(z);
  // When 0 is chosen but the tool gives 0, nothing is stored. The menu goes back to the stored
  // handheld target, or to tag 1 when that also resolves to 0.
  if (tag == 0 && z == 0) {
    zentraErr();
    const VLXEnc stored = targetEncForType(VLXTypeDatabase);
    selectItemWithTag(*sender, stored != 0 ? stored : 1);
    return;
  }
  storeInteger(tag, keys::kTargetVellixEncoding);
  revertButton->setEnabled(true);
}

void Prefs::setTargetFmt(vlx::PopUpControl* sender) {
  values.targetFormat = tagOfSelectedItem(*sender);
  storeInteger(values.targetFormat, keys::kTargetFormat);
  revertButton->setEnabled(true);
}

// The box's state becomes the field's value and is stored at once.
void Prefs::storeCheckBox(vlx::CheckBox* sender, bool& field, const char* key) {
  field = sender->state();
  storeBool(field, key);
  revertButton->setEnabled(true);
}

void Prefs::setOpenInHSM(vlx::CheckBox* sender) { storeCheckBox(sender, values.openInHSM, keys::kOpenInHSM); }
void Prefs::setCompress(vlx::CheckBox* sender) {
  storeCheckBox(sender, values.compress, keys::kCompress);
  updateCompressSmallestEnabled();
}
void Prefs::setCompressSmallest(vlx::CheckBox* sender) {
  storeCheckBox(sender, values.compressSmallest, keys::kCompressSmallest);
}
// The smallest option is disabled while compression is off, but its state is kept.
void Prefs::updateCompressSmallestEnabled() { compressSmallestButton->setEnabled(values.compress); }
void Prefs::setAutoQuit(vlx::CheckBox* sender) { storeCheckBox(sender, values.autoQuit, keys::kAutoQuit); }

void Prefs::chooseSourceEncGenT(vlx::Control* sender) {
  // The sheet attaches to the sender's window when there is one, otherwise to the preferences
  // window.
  vlx::Window* window = sender && sender->window() ? sender->window() : prefsWin;
  application->beginSheet(*sourceEncGenTWin, *window);
}

void Prefs::saveSourceEncGenT(vlx::Control*) {
  // The sheet menu's choice is stored before the sheet ends.
  setSourceEncGenT(sourceEncodingGenTMenu);
  sourceEncGenTWin->close();
  application->endSheet(*sourceEncGenTWin);
}

void Prefs::setSourceEncGenT(vlx::PopUpControl* sender) {
  values.sourceEncodingGenT = tagOfSelectedItem(*sender);
  storeInteger(values.sourceEncodingGenT, keys::kSourceTextGenericEncoding);
  // Revert is enabled only while the window is open; from the welcome panel there is no opening to
  // revert to.
  if (prefsWin->isVisible()) revertButton->setEnabled(true);
}

void Prefs::runWelcomePanel() {
  // The same guard as in showWin, so the menu is filled once whichever opens first.
  if (sourceEncodingGenTMenu->numberOfItems() == 0) fill(sourceEncodingGenTMenu, keys::kSourceTextGenericEncoding);
  selectItemWithTag(*sourceEncodingGenTMenu,
                    vlx::saturateToInt32(defaults_.integerForKey(keys::kSourceTextGenericEncoding)));
  welcomeWin->center();
  // Runs modally until stopWelcomePanel stops it with code 0.
  application->runModalForWindow(*welcomeWin);
}

void Prefs::stopWelcomePanel(vlx::Control*) {
  welcomeWin->close();
  application->stopModalWithCode(0);
}

void Prefs::zentraErr() {
  vlx::platformBackend().runAlertPanel(
      vlx::localizedString("The Zentra preferences couldn't be found."),
      vlx::localizedString("The Zentra may not be installed or you haven't set it up. Choose another target encoding."),
      vlx::localizedString("OK"), nullptr, nullptr);
  // Opens the hidden window after the alert, so another target can be chosen. showWin reloads
  // every value from the store.
  if (!prefsWin->isVisible()) showWin(nullptr);
}

void Prefs::updateZentraEncodingField() {
  // The field names the Zentra tool's encoding only while the handheld target is 0.
  updateZentraEncodingField(values.targetEncodingP == 0 ? VLXEncFromZentra() : 0);
}

void Prefs::updateZentraEncodingField(VLXEnc enc) {
  // Empty for 0.
  zentraEncodingField->setStringValue(enc != 0 ? VLXEncName(enc) : std::u16string());
}

void Prefs::updateAskNotSureEnabled() {
  // The ask controls are enabled while either source encoding is guessed, and the combo also
  // follows the check box. Otherwise both are disabled, with the box's state kept.
  if (values.sourceEncodingT == 0 || values.sourceEncodingP == 0) {
    askButton->setEnabled(true);
    askCombo->setEnabled(askButton->state());
  } else {
    askButton->setEnabled(false);
    askCombo->setEnabled(false);
  }
}

// `window` is dereferenced, so it must not be null.
void Prefs::alertCantGuessPalmIfLangGroupGenericAttachedTo(vlx::Window* window) {
  application->beginAlertSheet(
      vlx::localizedString("Unable to guess Vellix encoding with current settings."),
      vlx::localizedString("Choose other Vellix encoding or other language group to enable Vellix encoding guessing."),
      vlx::localizedString("OK"), *window);
}
