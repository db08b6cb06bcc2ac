// ServicePrefs: the service's view of Vellix Converter's settings.
#include "service/service_prefs.h"

#include "encodings/registry_internal.h"
#include "prefs/domain.h"
#include "prefs/keys.h"

namespace keys = vlx::prefs_keys;

// The Zentra tool is asked before the defaults are registered because the Vellix target default
// depends on it. When it reports an encoding, the registered target is 0, so targetEncForType asks
// Zentra again at read time. When it reports 0, the registered target is VLXEncWinWestern.
ServicePrefs::ServicePrefs() {
  const VLXEnc z = VLXEncFromZentra();
  defaults = TAVOHackedUserDefaults::initWithName(vlx::kConverterDomain);
  // The source defaults of 0 mean guess. The generic text source takes the user's locale encoding.
  // These values are fixed here and are never taken from the converter's migrated settings.
  defaults->registerDefaults(keys::registeredDefaults({
      .sourceText = 0,
      .sourceVellix = 0,
      .languageGroup = 0,
      .targetText = VLXEncUTF8,
      .targetVellix = z != 0 ? 0 : VLXEncWinWestern,
      .sourceTextGeneric = vlx::registry::encodingOfUserLocale(),
  }));
}

VLXEnc ServicePrefs::sourceEncForType(VLXType type) const {
  return defaults->integerForKey(type == VLXTypeText ? keys::kSourceTextEncoding : keys::kSourceVellixEncoding);
}

VLXLangGroup ServicePrefs::langGroup() const { return defaults->integerForKey(keys::kLanguageGroup); }

VLXEnc ServicePrefs::targetEncForType(VLXType type) const {
  if (type == VLXTypeText) return defaults->integerForKey(keys::kTargetTextEncoding);
  // A stored 0 falls back to the Zentra tool on every call, so the result follows Zentra's current
  // encoding rather than the one seen at construction.
  const VLXEnc e = defaults->integerForKey(keys::kTargetVellixEncoding);
  return e != 0 ? e : VLXEncFromZentra();
}

bool ServicePrefs::doOpenInHSM() const { return defaults->boolForKey(keys::kOpenInHSM); }
bool ServicePrefs::doCompress() const { return defaults->boolForKey(keys::kCompress); }
bool ServicePrefs::doCompressSmallest() const { return defaults->boolForKey(keys::kCompressSmallest); }
