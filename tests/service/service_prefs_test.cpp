// The service's view of the converter's settings: TAVOHackedUserDefaults and
// ServicePrefs over real domain files.
#include <gtest/gtest.h>

#include "encodings/zentra.h"
#include "prefs/domain.h"
#include "prefs/prefs.h"
#include "service/hacked_user_defaults.h"
#include "service/service_prefs.h"
#include "tests/support/temp_config_home.h"

namespace {

using vlx::DefaultsArray;
using vlx::DefaultsData;
using vlx::DefaultsDictionary;
using vlx::DefaultsValue;
using vlx::UserDefaults;

// Fixture for the service's view of settings. Each test gets a fresh temporary config home, and
// app_ writes the converter's domain as the converter would, while the ServicePrefs and readers
// under test only read it. home_ is declared before app_, so it is set up before app_ is made and
// torn down after app_ is gone.
class ServicePrefsTest : public ::testing::Test {
 protected:
  // Replaces the converter's whole domain with `d` in one write. An ASSERT inside a void helper
  // ends only the helper, not the calling test.
  void storeDomain(const DefaultsDictionary& d) { ASSERT_TRUE(app_.setPersistentDomain(d, vlx::kConverterDomain)); }
  // Stores a single key in the converter's domain through app_.
  void set(const std::string& key, const DefaultsValue& v) { ASSERT_TRUE(app_.setObject(v, key)); }
  // Writes the Zentra tool's current encoding into the tool's own domain. This is the value a
  // stored target encoding of 0 resolves to.
  void setZentra(VLXEnc enc) {
    ASSERT_TRUE(app_.setPersistentDomain({{"Encoding", int64_t{enc}}}, vlx::zentra::kCurrentDomain));
  }

  vlx::testing::TempConfigHome home_;
  // The converter's side: the only writer of its domain.
  UserDefaults app_{vlx::kConverterDomain};
};

// With no domain file, every getter falls back to what ServicePrefs registers itself. The inner
// scope ends the first ServicePrefs before the Zentra domain exists. The second one then shows the
// registered database target of 0 resolving through Zentra: 0 → 33.
TEST_F(ServicePrefsTest, WithoutTheConvertersDomainEverythingIsTheServicesDefault) {
  {
    ServicePrefs prefs;
    EXPECT_EQ(prefs.sourceEncForType(VLXTypeDatabase), 0);
    EXPECT_EQ(prefs.sourceEncForType(VLXTypeText), 0);
    EXPECT_EQ(prefs.langGroup(), 0);
    EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 10);
    EXPECT_EQ(prefs.targetEncForType(VLXTypeText), 169);
    EXPECT_TRUE(prefs.doCompress());
    EXPECT_FALSE(prefs.doCompressSmallest());
    EXPECT_FALSE(prefs.doOpenInHSM());
  }
  setZentra(33);
  ServicePrefs prefs;  // registers "TargetVellixEncoding" 0: follow the tool
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 33);
  // Reading never creates the converter's domain.
  EXPECT_EQ(app_.persistentDomainForName(vlx::kConverterDomain), std::nullopt);
}

// The ServicePrefs is made before anything is stored, yet it sees each stored value, so reads go
// to the domain at each call. A stored SourceTextGenericEncoding of 11 does not change a stored
// LanguageGroup of 0.
TEST_F(ServicePrefsTest, LanguageGroupIsReadAsStored) {
  ServicePrefs prefs;
  set("LanguageGroup", 3);
  EXPECT_EQ(prefs.langGroup(), 3);
  set("LanguageGroup", 0);
  set("SourceTextGenericEncoding", 11);
  EXPECT_EQ(prefs.langGroup(), 0);
}

// Stored 0 follows the Zentra tool. Without the tool's domain the result stays 0. Once the tool
// holds 17, the same object gives 17 for the database type and for other text alike.
TEST_F(ServicePrefsTest, TargetOfZeroFollowsZentra) {
  storeDomain({{"TargetVellixEncoding", 0}});
  ServicePrefs prefs;
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 0);  // tool missing
  setZentra(17);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 17);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeOtherText), 17);
}

// Prefs::init on the converter's side stores its start keys, which the service then reads from the
// same file.
TEST_F(ServicePrefsTest, SeesTheConvertersSettingsAsStoredAtEachRead) {
  // After the converter's first start the three start keys agree in both programs;
  // "SourceVellixEncoding" does not until it is stored.
  UserDefaults converterRun(vlx::kConverterDomain);
  Prefs converter(converterRun);
  converter.init();
  ServicePrefs service;
  for (VLXType type : {VLXTypeDatabase, VLXTypeText}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(service.targetEncForType(type), converter.targetEncForType(type));
  }
  EXPECT_EQ(service.sourceEncForType(VLXTypeText), converter.sourceEncForType(VLXTypeText));
  EXPECT_EQ(converter.sourceEncForType(VLXTypeDatabase), 10);
  // The converter's own Prefs reports 10 for the database source, but the service reads 0 until
  // the key is actually stored. After setInteger(18) the existing service object reads 18 without
  // being made again.
  EXPECT_EQ(service.sourceEncForType(VLXTypeDatabase), 0);

  converterRun.setInteger(18, "SourceVellixEncoding");
  converterRun.setBool(true, "OpenInHSM");
  converterRun.setBool(false, "Compress");
  converterRun.setBool(true, "CompressSmallest");
  EXPECT_EQ(service.sourceEncForType(VLXTypeDatabase), 18);
  EXPECT_TRUE(service.doOpenInHSM());
  EXPECT_FALSE(service.doCompress());
  EXPECT_TRUE(service.doCompressSmallest());
}

// A domain in an older layout, marked by VersionID 15, is not migrated. "SourceEncoding" 4 is not
// taken as the database source (which stays 0), while the two target keys are read directly.
TEST_F(ServicePrefsTest, OldLayoutIsReadAsItIs) {
  storeDomain({{"VersionID", 15}, {"SourceEncoding", 4}, {"TargetVellixEncoding", 2}, {"TargetTextEncoding", 17}});
  ServicePrefs prefs;
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeDatabase), 0);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 2);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeText), 17);
}

// A domain file holding a JSON array instead of a dictionary gives the registered defaults: 169
// for the text target and compression on. The file is compared byte for byte afterwards, so
// reading never rewrites it.
TEST_F(ServicePrefsTest, DamagedDomainReadsTheRegisteredDefaultsAndStaysUntouched) {
  home_.writeDomainFile(vlx::kConverterDomain, "[\"not\", \"a\", \"domain\"]");
  ServicePrefs prefs;
  EXPECT_EQ(prefs.targetEncForType(VLXTypeText), 169);
  EXPECT_TRUE(prefs.doCompress());
  EXPECT_EQ(vlx::testing::TempConfigHome::readFile(home_.domainPath(vlx::kConverterDomain)),
            "[\"not\", \"a\", \"domain\"]");
}

// --- TAVOHackedUserDefaults ---

TEST_F(ServicePrefsTest, ReaderNeedsAName) {
  // initWithName refuses both a null and an empty name, and hackedUserDefaultsForName refuses
  // null. A valid name gives a reader bound to exactly that domain.
  EXPECT_EQ(TAVOHackedUserDefaults::initWithName(nullptr), nullptr);
  EXPECT_EQ(TAVOHackedUserDefaults::initWithName(""), nullptr);
  EXPECT_EQ(TAVOHackedUserDefaults::hackedUserDefaultsForName(nullptr), nullptr);
  auto reader = TAVOHackedUserDefaults::hackedUserDefaultsForName(vlx::kConverterDomain);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->domainName(), vlx::kConverterDomain);
}

// Each typed getter converts or refuses by the stored value's kind. For example, the string "5"
// reads as integer 5, float 5 and true, while a dictionary gives 0, 0.0 and false to the numeric
// getters and nullopt to the string and array getters.
TEST_F(ServicePrefsTest, TypedGettersCheckTheKindOfValue) {
  storeDomain({{"str5", "5"},
               {"dict", DefaultsDictionary{{"a", 1}}},
               {"mixed", DefaultsArray{1, "x"}},
               {"data", DefaultsData{9, 8}},
               {"real", 2.75},
               {"yes", "YES"},
               {"flag", true}});
  auto reader = TAVOHackedUserDefaults::initWithName(vlx::kConverterDomain);
  ASSERT_NE(reader, nullptr);

  EXPECT_EQ(reader->integerForKey("str5"), 5);
  EXPECT_EQ(reader->stringForKey("str5"), "5");
  EXPECT_EQ(reader->floatForKey("str5"), 5.0f);
  EXPECT_TRUE(reader->boolForKey("str5"));

  EXPECT_EQ(reader->integerForKey("dict"), 0);
  EXPECT_EQ(reader->floatForKey("dict"), 0.0f);
  EXPECT_FALSE(reader->boolForKey("dict"));
  EXPECT_EQ(reader->dictionaryForKey("dict"), (DefaultsDictionary{{"a", 1}}));
  EXPECT_EQ(reader->stringForKey("dict"), std::nullopt);
  EXPECT_EQ(reader->arrayForKey("dict"), std::nullopt);

  // stringArrayForKey does not look at the elements.
  EXPECT_EQ(reader->stringArrayForKey("mixed"), (DefaultsArray{1, "x"}));
  EXPECT_EQ(reader->stringArrayForKey("str5"), std::nullopt);
  EXPECT_EQ(reader->dataForKey("data"), (DefaultsData{9, 8}));
  EXPECT_EQ(reader->dataForKey("mixed"), std::nullopt);

  // A real is truncated for integerForKey (2.75 → 2). The string "YES" reads as true, and true
  // reads as integer 1. An absent key gives nullopt, 0 and false.
  EXPECT_EQ(reader->integerForKey("real"), 2);
  EXPECT_EQ(reader->floatForKey("real"), 2.75f);
  EXPECT_TRUE(reader->boolForKey("yes"));
  EXPECT_EQ(reader->integerForKey("flag"), 1);

  EXPECT_EQ(reader->objectForKey("absent"), std::nullopt);
  EXPECT_EQ(reader->integerForKey("absent"), 0);
  EXPECT_FALSE(reader->boolForKey("absent"));
}

// The reader is made for a domain with no file. The second registerDefaults call drops "a"
// entirely rather than merging. The domain is stored after the reader exists, and its value 4
// still wins over the registered 3.
TEST_F(ServicePrefsTest, RegisterDefaultsReplacesTheWholeSet) {
  auto reader = TAVOHackedUserDefaults::initWithName("org.example.Missing");
  ASSERT_NE(reader, nullptr);
  reader->registerDefaults({{"a", 1}, {"b", 2}});
  EXPECT_EQ(reader->integerForKey("a"), 1);
  reader->registerDefaults({{"b", 3}});
  EXPECT_EQ(reader->objectForKey("a"), std::nullopt);
  EXPECT_EQ(reader->integerForKey("b"), 3);
  // A stored value wins over the registered one.
  ASSERT_TRUE(app_.setPersistentDomain({{"b", 4}}, "org.example.Missing"));
  EXPECT_EQ(reader->integerForKey("b"), 4);
}

// The program domain name is process-wide. It is restored right after init(), before any
// assertion, so a failing check cannot leak kServiceDomain into later tests. init() takes the name
// current at the time of the call.
TEST_F(ServicePrefsTest, OwnDomainReaderUsesTheProgramsName) {
  const std::string saved = UserDefaults::programDomainName();
  UserDefaults::setProgramDomainName(vlx::kServiceDomain);
  auto own = TAVOHackedUserDefaults::init();
  UserDefaults::setProgramDomainName(saved);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->domainName(), vlx::kServiceDomain);
}

}  // namespace
