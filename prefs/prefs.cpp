// Prefs: the start-up steps and the accessors of the converter's settings.
#include "prefs/prefs.h"

#include <limits>

#include "encodings/registry_internal.h"
#include "prefs/domain.h"
#include "prefs/keys.h"

namespace keys = vlx::prefs_keys;

namespace {

// Names the program's domain only when none is set yet, so a program that has already named its
// own domain keeps it. The standard defaults object returned afterwards reads and writes whichever
// domain is named.
vlx::UserDefaults& converterStandardDefaults() {
  if (vlx::UserDefaults::programDomainName().empty()) vlx::UserDefaults::setProgramDomainName(vlx::kConverterDomain);
  return vlx::UserDefaults::standardUserDefaults();
}

}  // namespace

// The reference member is bound while the object is built, so the domain name has to be settled
// before standardUserDefaults is asked for. Calling converterStandardDefaults in the initializer
// keeps that order.
Prefs::Prefs() : defaults_(converterStandardDefaults()) {}

Prefs::Prefs(vlx::UserDefaults& defaults) : defaults_(defaults) {}

// The steps depend on their order. Built-in defaults fill values first, so migration can overwrite
// them. Migration runs before writeStartKeys, so migrated keys are not replaced by built-in
// values. Defaults are registered only after those writes, so writeStartKeys still reads 0 for
// absent keys.
bool Prefs::init() {
  setBuiltInDefaults();
  // Checked before any step writes, because any write can create the persistent domain. Only a
  // domain that was already there is migrated.
  isThisFirstLaunch_ = !defaults_.persistentDomainForName(defaults_.domainName()).has_value();
  if (!isThisFirstLaunch_) migrateFromV15();
  writeStartKeys();
  registerStartDefaults();
  // The generic group cannot guess the encoding of databases.
  if (defaults_.integerForKey(keys::kLanguageGroup) == 0 &&
      defaults_.integerForKey(keys::kSourceVellixEncoding) == 0)
    defaults_.setInteger(VLXEncWinWestern, keys::kSourceVellixEncoding);
  // Stamped at every start; a domain that already carries the stamp is not
  // rewritten, so a start costs no settings write.
  if (defaults_.integerForKey(keys::kVersionID) != keys::kVersionCurrent)
    defaults_.setInteger(keys::kVersionCurrent, keys::kVersionID);
  return true;
}

void Prefs::setBuiltInDefaults() {
  // A source text encoding of 0 means guess. The handheld source starts as Western - Windows/Palm.
  values.sourceEncodingT = 0;
  values.sourceEncodingP = VLXEncWinWestern;
  values.langGroup = 0;
  values.targetEncodingT = VLXEncUTF8;
  // 0 follows the Zentra tool, which is only a sensible default when it is set up.
  values.targetEncodingP = VLXEncFromZentra() != 0 ? 0 : VLXEncWinWestern;
  values.targetFormat = 1;
  values.askNotSure = true;
  values.askNotSureValue = 60;
  values.openInHSM = false;
  values.compress = true;
  values.compressSmallest = false;
  values.autoQuit = true;
  // The generic source text encoding follows the user's locale.
  values.sourceEncodingGenT = vlx::registry::encodingOfUserLocale();
}

// Each old single key that is present is converted from its version-15 number, stored under both
// its handheld and text keys, and then removed. The flags record which sides were converted, so
// the renumbering below skips them.
void Prefs::migrateFromV15() {
  // Keys rewritten here from the old single keys already hold current ids; the
  // version-15 renumbering below must not translate them a second time.
  bool sourceMigrated = false;
  bool targetMigrated = false;

  if (defaults_.objectForKey(keys::kSourceEncoding)) {
    const VLXEnc e = VLXEncFromVLXV15enc(vlx::saturateToInt32(defaults_.integerForKey(keys::kSourceEncoding)));
    values.sourceEncodingP = e;
    // Example: an old source of Western gives handheld Western and text UTF-16. Any other id, 0
    // included, is used for both keys.
    values.sourceEncodingT = e == VLXEncWinWestern ? VLXEncUTF16 : e;
    defaults_.setInteger(values.sourceEncodingP, keys::kSourceVellixEncoding);
    defaults_.setInteger(values.sourceEncodingT, keys::kSourceTextEncoding);
    defaults_.removeObjectForKey(keys::kSourceEncoding);
    sourceMigrated = true;
  }

  if (defaults_.objectForKey(keys::kTargetEncoding)) {
    const VLXEnc e = VLXEncFromVLXV15enc(vlx::saturateToInt32(defaults_.integerForKey(keys::kTargetEncoding)));
    values.targetEncodingP = e;
    // On the target side, 0 (follow the Zentra tool) also becomes UTF-16 for text files, while the
    // handheld key keeps 0.
    values.targetEncodingT = (e == VLXEncWinWestern || e == 0) ? VLXEncUTF16 : e;
    defaults_.setInteger(values.targetEncodingP, keys::kTargetVellixEncoding);
    defaults_.setInteger(values.targetEncodingT, keys::kTargetTextEncoding);
    defaults_.removeObjectForKey(keys::kTargetEncoding);
    targetMigrated = true;
  }

  // Only a domain stamped with the version-15 id has its new-style keys renumbered.
  if (defaults_.integerForKey(keys::kVersionID) == keys::kVersionV15) {
    const struct {
      const char* key;
      bool migrated;
    } renumbered[] = {
        {keys::kSourceVellixEncoding, sourceMigrated},
        {keys::kSourceTextEncoding, sourceMigrated},
        {keys::kTargetVellixEncoding, targetMigrated},
        {keys::kTargetTextEncoding, targetMigrated},
    };
    for (const auto& entry : renumbered) {
      // Absent keys are skipped: reading one gives 0, and writing the converted 0 back would
      // create the key.
      if (entry.migrated || !defaults_.objectForKey(entry.key)) continue;
      defaults_.setInteger(VLXEncFromVLXV15enc(vlx::saturateToInt32(defaults_.integerForKey(entry.key))), entry.key);
    }
  }
}

// A stored 0 is handled like an absent key and gets the built-in value. The handheld source key is
// not written here, so it falls back to its registered default.
void Prefs::writeStartKeys() {
  // Runs before any default is registered, so a missing key reads 0 here.
  if (defaults_.integerForKey(keys::kSourceTextEncoding) == 0)
    defaults_.setInteger(values.sourceEncodingT, keys::kSourceTextEncoding);
  if (defaults_.integerForKey(keys::kTargetVellixEncoding) == 0)
    defaults_.setInteger(values.targetEncodingP, keys::kTargetVellixEncoding);
  if (defaults_.integerForKey(keys::kTargetTextEncoding) == 0)
    defaults_.setInteger(values.targetEncodingT, keys::kTargetTextEncoding);
}

// Reads from values after migration, so the registered defaults carry any migrated encodings.
void Prefs::registerStartDefaults() {
  defaults_.registerDefaults(keys::registeredDefaults({
      .sourceText = values.sourceEncodingT,
      .sourceVellix = values.sourceEncodingP,
      .languageGroup = values.langGroup,
      .targetText = values.targetEncodingT,
      .targetVellix = values.targetEncodingP,
      .sourceTextGeneric = values.sourceEncodingGenT,
  }));
}

// Only the text type selects the text key; every other type uses the handheld key. Saturation
// clamps the store's 64-bit integers to the int32 range.
VLXEnc Prefs::sourceEncForType(VLXType type) const {
  return vlx::saturateToInt32(defaults_.integerForKey(type == VLXTypeText ? keys::kSourceTextEncoding
                                                              : keys::kSourceVellixEncoding));
}

VLXEnc Prefs::sourceEncGenForTypeTXT() const {
  return vlx::saturateToInt32(defaults_.integerForKey(keys::kSourceTextGenericEncoding));
}

VLXLangGroup Prefs::langGroup() const {
  const VLXLangGroup g = vlx::saturateToInt32(defaults_.integerForKey(keys::kLanguageGroup));
  if (g != 0) return g;
  // Example: a generic encoding of 3 gives group 259. An encoding within 256 of INT32_MAX is
  // returned unchanged rather than overflowing.
  const VLXEnc generic = sourceEncGenForTypeTXT();
  // 256 + e names the group of the single encoding e; keep the sum in range.
  return generic > std::numeric_limits<int32_t>::max() - 256 ? generic : 256 + generic;
}

VLXEnc Prefs::targetEncForType(VLXType type) const {
  if (type == VLXTypeText) return vlx::saturateToInt32(defaults_.integerForKey(keys::kTargetTextEncoding));
  const VLXEnc e = vlx::saturateToInt32(defaults_.integerForKey(keys::kTargetVellixEncoding));
  // A stored 0 resolves to the Zentra tool's encoding, which can itself be 0.
  return e != 0 ? e : VLXEncFromZentra();
}

int Prefs::targetType() const { return vlx::saturateToInt32(defaults_.integerForKey(keys::kTargetFormat)); }

// Example: with AskNotSure on and a stored threshold of 60, the result is 61; with it off, the
// result is 0 whatever the threshold. INT32_MAX is returned as it is, so adding 1 cannot overflow.
int Prefs::askNotSureValue() const {
  if (!defaults_.boolForKey(keys::kAskNotSure)) return 0;
  const int32_t value = vlx::saturateToInt32(defaults_.integerForKey(keys::kAskNotSureValue));
  return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

bool Prefs::doOpenInHSM() const { return defaults_.integerForKey(keys::kOpenInHSM) != 0; }
bool Prefs::doCompress() const { return defaults_.integerForKey(keys::kCompress) != 0; }
bool Prefs::doCompressSmallest() const { return defaults_.integerForKey(keys::kCompressSmallest) != 0; }
// An absent key gives an empty string.
std::string Prefs::bookmarkPattern() const { return defaults_.stringForKey(keys::kBookmarkPattern).value_or(""); }
bool Prefs::doAutoQuit() const { return defaults_.integerForKey(keys::kAutoQuit) != 0; }
