// Prefs as the preferences window's controller: every control stores its
// setting at once; Revert restores the values of the last opening.
#include <algorithm>

#include "encodings/enc_menu_additions.h"
#include "platform/localization.h"
#include "prefs/keys.h"
#include "prefs/prefs.h"
#include "toolkit/popup_tag_additions.h"

namespace keys = vlx::prefs_keys;
using NSPopupButtonVellixEnc::selectItemWithTag;
using NSPopupButtonVellixEnc::tagOfSelectedItem;

namespace {
void fill(vlx::PopUpButton* menu, VLXPlatform platform, bool includeASCII) {
  if (menu) NSPopUpButtonVLXEncAdditions::addVLXEncItemsForPlatform(*menu, platform, includeASCII);
}
}  // namespace

void Prefs::showWin(vlx::Control*) {
  if (prefsWin->isVisible()) {
    prefsWin->makeKeyAndOrderFront();
    return;
  }
  if (!isWindowInited) {
    fill(sourceEncodingTMenu, VLXPlatformComputer, false);
    fill(sourceEncodingPMenu, VLXPlatformPalm, false);
    fill(targetEncodingTMenu, VLXPlatformComputer, true);
    fill(targetEncodingPMenu, VLXPlatformPalm, false);
    if (sourceEncodingGenTMenu->numberOfItems() == 0) fill(sourceEncodingGenTMenu, VLXPlatformComputer, false);
    isWindowInited = true;
  }
  readWindowValues();
  showValues();
  updateZentraEncodingField();
  updateAskNotSureEnabled();
  updateCompressSmallestEnabled();
  chooseSourceEncGenTButton->setEnabled(langGroup_ == 0);
  revertButton->setEnabled(false);
  prefsWin->makeKeyAndOrderFront();
}

void Prefs::readWindowValues() {
  const auto integer = [this](const char* key) { return vlx::saturateToInt32(defaults_.integerForKey(key)); };
  sourceEncodingTOld = sourceEncodingT = integer(keys::kSourceTextEncoding);
  sourceEncodingPOld = sourceEncodingP = integer(keys::kSourceVellixEncoding);
  langGroupOld = langGroup_ = integer(keys::kLanguageGroup);
  targetEncodingTOld = targetEncodingT = integer(keys::kTargetTextEncoding);
  targetEncodingPOld = targetEncodingP = integer(keys::kTargetVellixEncoding);
  targetFormatOld = targetFormat = integer(keys::kTargetFormat);
  askNotSureOld = askNotSure = defaults_.boolForKey(keys::kAskNotSure);
  askNotSureValueOld = askNotSureValue_ = integer(keys::kAskNotSureValue);
  openInHSMOld = openInHSM = defaults_.boolForKey(keys::kOpenInHSM);
  compressOld = compress = defaults_.boolForKey(keys::kCompress);
  compressSmallestOld = compressSmallest = defaults_.boolForKey(keys::kCompressSmallest);
  autoQuitOld = autoQuit = defaults_.integerForKey(keys::kAutoQuit) != 0;
  sourceEncodingGenTOld = sourceEncodingGenT = integer(keys::kSourceTextGenericEncoding);
}

void Prefs::showValues() {
  selectItemWithTag(*sourceEncodingTMenu, sourceEncodingT);
  selectItemWithTag(*sourceEncodingPMenu, sourceEncodingP);
  selectItemWithTag(*langGroupMenu, langGroup_);
  selectItemWithTag(*targetEncodingTMenu, targetEncodingT);
  selectItemWithTag(*targetEncodingPMenu, targetEncodingP);
  selectItemWithTag(*targetFormatMenu, targetFormat);
  askButton->setState(askNotSure);
  setPercentValueForCombo(&askNotSureValue_, askCombo);
  openInHSMButton->setState(openInHSM);
  compressButton->setState(compress);
  compressSmallestButton->setState(compressSmallest);
  autoQuitButton->setState(autoQuit);
  selectItemWithTag(*sourceEncodingGenTMenu, sourceEncodingGenT);
}

void Prefs::storeAllValues() {
  defaults_.setInteger(sourceEncodingT, keys::kSourceTextEncoding);
  defaults_.setInteger(sourceEncodingP, keys::kSourceVellixEncoding);
  defaults_.setInteger(langGroup_, keys::kLanguageGroup);
  defaults_.setInteger(targetEncodingT, keys::kTargetTextEncoding);
  defaults_.setInteger(targetEncodingP, keys::kTargetVellixEncoding);
  defaults_.setInteger(targetFormat, keys::kTargetFormat);
  defaults_.setBool(askNotSure, keys::kAskNotSure);
  defaults_.setInteger(askNotSureValue_, keys::kAskNotSureValue);
  defaults_.setBool(openInHSM, keys::kOpenInHSM);
  defaults_.setBool(compress, keys::kCompress);
  defaults_.setBool(compressSmallest, keys::kCompressSmallest);
  defaults_.setBool(autoQuit, keys::kAutoQuit);
  defaults_.setInteger(sourceEncodingGenT, keys::kSourceTextGenericEncoding);
}

void Prefs::revert(vlx::Control*) {
  sourceEncodingT = sourceEncodingTOld;
  sourceEncodingP = sourceEncodingPOld;
  langGroup_ = langGroupOld;
  targetEncodingT = targetEncodingTOld;
  targetEncodingP = targetEncodingPOld;
  targetFormat = targetFormatOld;
  askNotSure = askNotSureOld;
  askNotSureValue_ = askNotSureValueOld;
  openInHSM = openInHSMOld;
  compress = compressOld;
  compressSmallest = compressSmallestOld;
  autoQuit = autoQuitOld;
  sourceEncodingGenT = sourceEncodingGenTOld;
  showValues();
  revertButton->setEnabled(false);
  updateZentraEncodingField();
  updateAskNotSureEnabled();
  updateCompressSmallestEnabled();
  chooseSourceEncGenTButton->setEnabled(langGroup_ == 0);
  storeAllValues();
}

void Prefs::setAskNotSure(vlx::CheckBox* sender) {
  storeCheckBox(sender, askNotSure, keys::kAskNotSure);
  askCombo->setEnabled(askNotSure);
}

void Prefs::setAskNotSureValue(vlx::ComboBox* sender) {
  int value = sender->intValue();
  setPercentValueForCombo(&value, sender);
  askNotSureValue_ = value;
  defaults_.setInteger(askNotSureValue_, keys::kAskNotSureValue);
  revertButton->setEnabled(true);
}

void Prefs::setPercentValueForCombo(int* value, vlx::ComboBox* combo) {
  *value = std::clamp(*value, 0, 100);
  const std::u16string text = vlx::utf8ToUtf16(std::to_string(*value)) + u" %";
  combo->setStringValue(text);
  combo->setObjectValue(text);
}

void Prefs::setSourceEncT(vlx::PopUpControl* sender) {
  sourceEncodingT = tagOfSelectedItem(*sender);
  defaults_.setInteger(sourceEncodingT, keys::kSourceTextEncoding);
  revertButton->setEnabled(true);
  updateAskNotSureEnabled();
}

void Prefs::setSourceEncP(vlx::PopUpControl* sender) {
  const int32_t tag = tagOfSelectedItem(*sender);
  if (tag == 0 && langGroup_ == 0) {
    alertCantGuessPalmIfLangGroupGenericAttachedTo(prefsWin);
    selectItemWithTag(*sender, sourceEncodingP);
    return;
  }
  sourceEncodingP = tag;
  defaults_.setInteger(sourceEncodingP, keys::kSourceVellixEncoding);
  revertButton->setEnabled(true);
  updateAskNotSureEnabled();
}

void Prefs::setLangGroup(vlx::PopUpControl* sender) {
  const bool welcome = sender == sourceEncodingGenTWelcomeMenu;
  langGroup_ = tagOfSelectedItem(*sender);
  defaults_.setInteger(langGroup_, keys::kLanguageGroup);
  if (!welcome) revertButton->setEnabled(true);
  vlx::Button* chooseButton = welcome ? chooseSourceEncGenTWelcomeButton : chooseSourceEncGenTButton;
  if (langGroup_ == 0) {
    chooseButton->setEnabled(true);
    if (sourceEncodingGenT == 0) chooseSourceEncGenT(sender);
    if (sourceEncodingP == 0) {
      alertCantGuessPalmIfLangGroupGenericAttachedTo(welcome ? welcomeWin : prefsWin);
      if (welcome) {
        defaults_.setInteger(VLXEncWinWestern, keys::kSourceVellixEncoding);
      } else {
        selectItemWithTag(*sourceEncodingPMenu, VLXEncWinWestern);
        setSourceEncP(sourceEncodingPMenu);
      }
    }
  } else {
    chooseButton->setEnabled(false);
  }
  if (welcome) {
    const VLXEnc p = VLXLangGroupEnc(langGroup_, VLXPlatformPalm, VLXLangGroupEncBasicIdx(langGroup_));
    if (defaults_.integerForKey(keys::kTargetVellixEncoding) == VLXEncWinWestern)
      defaults_.setInteger(p, keys::kTargetVellixEncoding);
    if (defaults_.integerForKey(keys::kSourceVellixEncoding) == VLXEncWinWestern)
      defaults_.setInteger(p, keys::kSourceVellixEncoding);
  }
}

void Prefs::setTargetEncT(vlx::PopUpControl* sender) {
  targetEncodingT = tagOfSelectedItem(*sender);
  defaults_.setInteger(targetEncodingT, keys::kTargetTextEncoding);
  revertButton->setEnabled(true);
}

void Prefs::setTargetEncP(vlx::PopUpControl* sender) {
  const int32_t tag = tagOfSelectedItem(*sender);
  targetEncodingP = tag;
  const VLXEnc z = tag == 0 ? VLXEncFromZentra() : 0;
  updateZentraEncodingField(z);
  if (tag == 0 && z == 0) {
    zentraErr();
    const VLXEnc stored = targetEncForType(VLXTypeDatabase);
    selectItemWithTag(*sender, stored != 0 ? stored : 1);
    return;
  }
  defaults_.setInteger(tag, keys::kTargetVellixEncoding);
  revertButton->setEnabled(true);
}

void Prefs::setTargetFmt(vlx::PopUpControl* sender) {
  targetFormat = tagOfSelectedItem(*sender);
  defaults_.setInteger(targetFormat, keys::kTargetFormat);
  revertButton->setEnabled(true);
}

void Prefs::storeCheckBox(vlx::CheckBox* sender, bool& field, const char* key) {
  field = sender->state();
  defaults_.setBool(field, key);
  revertButton->setEnabled(true);
}

void Prefs::setOpenInHSM(vlx::CheckBox* sender) { storeCheckBox(sender, openInHSM, keys::kOpenInHSM); }
void Prefs::setCompress(vlx::CheckBox* sender) {
  storeCheckBox(sender, compress, keys::kCompress);
  updateCompressSmallestEnabled();
}
void Prefs::setCompressSmallest(vlx::CheckBox* sender) {
  storeCheckBox(sender, compressSmallest, keys::kCompressSmallest);
}
void Prefs::updateCompressSmallestEnabled() { compressSmallestButton->setEnabled(compress); }
void Prefs::setAutoQuit(vlx::CheckBox* sender) { storeCheckBox(sender, autoQuit, keys::kAutoQuit); }

void Prefs::chooseSourceEncGenT(vlx::Control* sender) {
  vlx::Window* window = sender && sender->window() ? sender->window() : prefsWin;
  application->beginSheet(*sourceEncGenTWin, *window);
}

void Prefs::saveSourceEncGenT(vlx::Control*) {
  setSourceEncGenT(sourceEncodingGenTMenu);
  sourceEncGenTWin->close();
  application->endSheet(*sourceEncGenTWin);
}

void Prefs::setSourceEncGenT(vlx::PopUpControl* sender) {
  sourceEncodingGenT = tagOfSelectedItem(*sender);
  defaults_.setInteger(sourceEncodingGenT, keys::kSourceTextGenericEncoding);
  if (prefsWin->isVisible()) revertButton->setEnabled(true);
}

void Prefs::runWelcomePanel() {
  if (sourceEncodingGenTMenu->numberOfItems() == 0) fill(sourceEncodingGenTMenu, VLXPlatformComputer, false);
  selectItemWithTag(*sourceEncodingGenTMenu,
                    vlx::saturateToInt32(defaults_.integerForKey(keys::kSourceTextGenericEncoding)));
  welcomeWin->center();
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
  if (!prefsWin->isVisible()) showWin(nullptr);
}

void Prefs::updateZentraEncodingField() {
  updateZentraEncodingField(targetEncodingP == 0 ? VLXEncFromZentra() : 0);
}

void Prefs::updateZentraEncodingField(VLXEnc enc) {
  zentraEncodingField->setStringValue(enc != 0 ? VLXEncName(enc) : std::u16string());
}

void Prefs::updateAskNotSureEnabled() {
  if (sourceEncodingT == 0 || sourceEncodingP == 0) {
    askButton->setEnabled(true);
    askCombo->setEnabled(askButton->state());
  } else {
    askButton->setEnabled(false);
    askCombo->setEnabled(false);
  }
}

void Prefs::alertCantGuessPalmIfLangGroupGenericAttachedTo(vlx::Window* window) {
  application->beginAlertSheet(
      vlx::localizedString("Unable to guess Vellix encoding with current settings."),
      vlx::localizedString("Choose other Vellix encoding or other language group to enable Vellix encoding guessing."),
      vlx::localizedString("OK"), *window);
}
