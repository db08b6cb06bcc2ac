// Prefs: the start-up steps against real domain files, the 1.5 migrations and
// the accessors.
#include "prefs/prefs.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "encodings/zentra.h"
#include "prefs/domain.h"
#include "tests/support/encoding_ids.h"
#include "tests/support/temp_config_home.h"

namespace {

using namespace vlx::testing;
using vlx::DefaultsArray;
using vlx::DefaultsDictionary;
using vlx::DefaultsValue;
using vlx::UserDefaults;

class PrefsTest : public ::testing::Test {
 protected:
  // One run of the converter: a fresh defaults object (no registered defaults
  // survive between runs) and a Prefs after init.
  Prefs& start() {
    // A new UserDefaults for every run, so no registered defaults carry over. The unique_ptr
    // vectors keep the Prefs references returned by earlier runs valid.
    runs_.push_back(std::make_unique<UserDefaults>(vlx::kConverterDomain));
    prefsRuns_.push_back(std::make_unique<Prefs>(*runs_.back()));
    EXPECT_TRUE(prefsRuns_.back()->init());
    return *prefsRuns_.back();
  }
  // Replaces the whole stored domain through a separate object, as another process would.
  void storeDomain(const DefaultsDictionary& d) { ASSERT_TRUE(other_.setPersistentDomain(d, vlx::kConverterDomain)); }
  void set(const std::string& key, const DefaultsValue& v) { ASSERT_TRUE(other_.setObject(v, key)); }
  std::optional<DefaultsDictionary> domain() { return other_.persistentDomainForName(vlx::kConverterDomain); }
  // Sets up the Zentra tool's own domain with a single Encoding value.
  void setZentra(VLXEnc enc) {
    ASSERT_TRUE(other_.setPersistentDomain({{"Encoding", int64_t{enc}}}, vlx::zentra::kCurrentDomain));
  }

  vlx::testing::TempConfigHome home_;
  // Another process's view of the same files.
  UserDefaults other_{vlx::kConverterDomain};
  std::vector<std::unique_ptr<UserDefaults>> runs_;
  std::vector<std::unique_ptr<Prefs>> prefsRuns_;
};

TEST_F(PrefsTest, FirstLaunchWithoutZentraWritesTheStartKeysOnly) {
  Prefs& prefs = start();
  EXPECT_TRUE(prefs.isThisFirstLaunch());
  // Only these four keys are written on a first launch; the other preferences exist only as
  // registered defaults.
  EXPECT_EQ(domain(), (DefaultsDictionary{{"SourceTextEncoding", 0},
                                          {"TargetVellixEncoding", 10},
                                          {"TargetTextEncoding", 169},
                                          {"VersionID", 19}}));
  // Everything else comes from the registered defaults: text files in UTF-8,
  // the generic group's encoding the locale's (the tests run in C.UTF-8).
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeDatabase), 10);
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeText), 0);
  EXPECT_EQ(prefs.sourceEncGenForTypeTXT(), 169);
  // The generic group, 0, reports 256 plus the generic text encoding: 256 + 169.
  EXPECT_EQ(prefs.langGroup(), 256 + 169);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 10);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeText), 169);
  EXPECT_EQ(prefs.targetType(), 1);
  EXPECT_EQ(prefs.askNotSureValue(), 61);
  EXPECT_FALSE(prefs.doOpenInHSM());
  EXPECT_TRUE(prefs.doCompress());
  EXPECT_FALSE(prefs.doCompressSmallest());
  EXPECT_TRUE(prefs.doAutoQuit());

  // The second run finds the domain file written by the first and is not a first launch.
  EXPECT_FALSE(start().isThisFirstLaunch());
}

TEST_F(PrefsTest, FirstLaunchWithZentraFollowsTheTool) {
  setZentra(33);
  Prefs& prefs = start();
  // With the tool set up, the first launch stores 0, and reading that value follows the tool's
  // encoding, 33.
  EXPECT_EQ(domain()->at("TargetVellixEncoding"), DefaultsValue(0));
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 33);
  EXPECT_EQ(runs_.back()->registeredDefaults().at("TargetVellixEncoding"), DefaultsValue(0));
}

TEST_F(PrefsTest, MigratesTheOldSourceEncoding) {
  storeDomain({{"SourceEncoding", 4}});  // 4 is 10 in the current numbering
  Prefs& prefs = start();
  EXPECT_FALSE(prefs.isThisFirstLaunch());
  const auto d = domain();
  // The old single key splits into a Vellix value of 10 and a text value of 168, and the old key
  // is removed.
  EXPECT_EQ(d->at("SourceVellixEncoding"), DefaultsValue(10));
  EXPECT_EQ(d->at("SourceTextEncoding"), DefaultsValue(168));
  EXPECT_EQ(d->count("SourceEncoding"), 0u);
  // The migrated values are this run's registered defaults as well.
  EXPECT_EQ(runs_.back()->registeredDefaults().at("SourceTextEncoding"), DefaultsValue(168));
}

TEST_F(PrefsTest, MigratesTheOldTargetEncoding) {
  const struct {
    int old;
    VLXEnc vellix, text;
  } cases[] = {
      {6, VLXEncNone, VLXEncUTF16},        // no current encoding: follow the Zentra tool, UTF-16 for text
      {4, VLXEncWinWestern, VLXEncUTF16},  // Western - Windows/Palm: UTF-16 for text
      {1, kEncISOCE, kEncISOCE},           // Central European ISO for both
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    storeDomain({{"TargetEncoding", c.old}});
    start();
    const auto d = domain();
    // Each old value maps to a fixed pair; 6 gives a Vellix value of none, which is stored as 0
    // and means following the tool.
    EXPECT_EQ(d->at("TargetVellixEncoding"), DefaultsValue(c.vellix));
    EXPECT_EQ(d->at("TargetTextEncoding"), DefaultsValue(c.text));
    EXPECT_EQ(d->count("TargetEncoding"), 0u);
  }
}

TEST_F(PrefsTest, MigratedTargetOfZeroFollowsZentra) {
  storeDomain({{"TargetEncoding", 6}});
  Prefs& prefs = start();
  // 0 follows the tool when read: with no tool domain the value stays 0, and the tool's 18 is seen
  // as soon as it exists.
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 0);  // tool missing
  setZentra(18);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 18);
}

TEST_F(PrefsTest, RenumbersVersion15KeysOnce) {
  storeDomain({{"VersionID", 15},
               {"SourceVellixEncoding", 1},
               {"SourceTextEncoding", 16},
               {"TargetVellixEncoding", 2},
               {"TargetTextEncoding", 17},
               {"LanguageGroup", 1}});
  start();
  // Under version 15 the ids 1, 2, 16 and 17 become 16, 17, 168 and 169, LanguageGroup keeps its
  // value, and VersionID becomes 19.
  DefaultsDictionary expected = {{"VersionID", 19},
                                 {"SourceVellixEncoding", 16},
                                 {"SourceTextEncoding", 168},
                                 {"TargetVellixEncoding", 17},
                                 {"TargetTextEncoding", 169},
                                 {"LanguageGroup", 1}};
  EXPECT_EQ(domain(), expected);
  // A second start finds VersionID 19 and does not renumber again.
  start();
  EXPECT_EQ(domain(), expected);
}

TEST_F(PrefsTest, Version15RenumbersOnlyTheKeysPresent) {
  storeDomain({{"VersionID", 15}, {"TargetTextEncoding", 17}, {"LanguageGroup", 1}});
  start();
  const auto d = domain();
  EXPECT_EQ(d->at("TargetTextEncoding"), DefaultsValue(169));
  // A key that was absent is not created by renumbering.
  EXPECT_EQ(d->count("SourceVellixEncoding"), 0u);
  // Step 4 wrote the two missing start keys from the built-in defaults.
  EXPECT_EQ(d->at("SourceTextEncoding"), DefaultsValue(0));
  EXPECT_EQ(d->at("TargetVellixEncoding"), DefaultsValue(10));
}

TEST_F(PrefsTest, KeysMigratedFromOldKeysAreNotRenumberedAgain) {
  // Old single keys together with a version-15 stamp: the values taken from the
  // old keys are already current ids and keep them.
  storeDomain({{"VersionID", 15}, {"SourceEncoding", 4}, {"TargetEncoding", 2}, {"LanguageGroup", 1}});
  start();
  const auto d = domain();
  EXPECT_EQ(d->at("SourceVellixEncoding"), DefaultsValue(10));
  EXPECT_EQ(d->at("SourceTextEncoding"), DefaultsValue(168));
  // Old target 2 gives 17 for both keys, and neither value is renumbered to 169 by the version-15
  // step.
  EXPECT_EQ(d->at("TargetVellixEncoding"), DefaultsValue(17));
  EXPECT_EQ(d->at("TargetTextEncoding"), DefaultsValue(17));
}

TEST_F(PrefsTest, StoredTargetOfZeroBecomesTenWhenZentraIsMissing) {
  storeDomain({{"TargetVellixEncoding", 0}, {"VersionID", 19}});
  start();
  // With no tool domain, a stored 0 is rewritten to the Western default of 10 at start.
  EXPECT_EQ(domain()->at("TargetVellixEncoding"), DefaultsValue(10));
  // With the tool set up, 0 stays.
  setZentra(17);
  set("TargetVellixEncoding", 0);
  start();
  EXPECT_EQ(domain()->at("TargetVellixEncoding"), DefaultsValue(0));
}

TEST_F(PrefsTest, GenericGroupCannotGuessDatabases) {
  storeDomain({{"LanguageGroup", 0}, {"SourceVellixEncoding", 0}});
  start();
  // The generic group cannot guess a Vellix source, so a stored guess (0) is rewritten to 10 at
  // start.
  EXPECT_EQ(domain()->at("SourceVellixEncoding"), DefaultsValue(10));
  // Another group may guess.
  storeDomain({{"LanguageGroup", 1}, {"SourceVellixEncoding", 0}});
  Prefs& prefs = start();
  // Group 1 keeps the stored guess, and the accessor returns 0 for it.
  EXPECT_EQ(domain()->at("SourceVellixEncoding"), DefaultsValue(0));
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeDatabase), 0);
}

TEST_F(PrefsTest, AccessorsReadTheStoreAtEveryCall) {
  Prefs& prefs = start();
  set("LanguageGroup", 3);
  EXPECT_EQ(prefs.langGroup(), 3);
  set("LanguageGroup", 0);
  set("SourceTextGenericEncoding", 16);
  // Group 0 turns langGroup into 256 plus the generic encoding: 256 + 16.
  EXPECT_EQ(prefs.langGroup(), 256 + 16);

  set("TargetVellixEncoding", 0);  // follow the tool, which is missing
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 0);
  set("TargetVellixEncoding", 17);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeDatabase), 17);

  set("AskNotSure", false);
  set("AskNotSureValue", 60);
  // With asking off, the threshold reads as 0 whatever is stored.
  EXPECT_EQ(prefs.askNotSureValue(), 0);
  set("AskNotSure", true);
  // With asking on, the stored percentage is returned plus one: 60 gives 61 and 100 gives 101.
  EXPECT_EQ(prefs.askNotSureValue(), 61);
  set("AskNotSureValue", 100);
  EXPECT_EQ(prefs.askNotSureValue(), 101);

  set("TargetFormat", 1027);
  EXPECT_EQ(prefs.targetType(), 1027);
}

TEST_F(PrefsTest, OnlyTypeTwoReadsTheTextKeys) {
  Prefs& prefs = start();
  set("SourceTextEncoding", 17);
  set("SourceVellixEncoding", 18);
  set("TargetTextEncoding", 169);
  set("TargetVellixEncoding", 16);
  // Every type other than text, including 7 with no named constant, reads the Vellix keys.
  for (VLXType type : std::initializer_list<VLXType>{VLXTypeUnsupported, VLXTypeDatabase, VLXTypeOtherText, 7}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(prefs.sourceEncForType(type), 18);
    EXPECT_EQ(prefs.targetEncForType(type), 16);
  }
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeText), 17);
  EXPECT_EQ(prefs.targetEncForType(VLXTypeText), 169);
}

TEST_F(PrefsTest, ValuesOfOtherKindsReadAsTheStoreConvertsThem) {
  Prefs& prefs = start();
  set("OpenInHSM", true);
  set("Compress", "0");
  set("AutoQuit", DefaultsArray{1});
  // Each accessor converts the stored value by the rules of DefaultsValue: true counts as 1 and
  // "0" as false.
  EXPECT_TRUE(prefs.doOpenInHSM());
  EXPECT_FALSE(prefs.doCompress());
  EXPECT_FALSE(prefs.doAutoQuit());  // an array has no integer value: 0
  set("TargetFormat", DefaultsDictionary{{"a", 2}});
  EXPECT_EQ(prefs.targetType(), 0);
  set("TargetFormat", "2 text");
  // A string gives its leading number: "2 text" gives 2.
  EXPECT_EQ(prefs.targetType(), 2);
  set("SourceTextEncoding", 1e12);  // beyond 32 bits: saturated, not wrapped
  // 1e12 saturates to INT64 range and is then clamped, not wrapped, to the int32 maximum.
  EXPECT_EQ(prefs.sourceEncForType(VLXTypeText), std::numeric_limits<int32_t>::max());
}

TEST_F(PrefsTest, DamagedDomainCountsAsFirstLaunchAndIsKeptAside) {
  home_.writeDomainFile(vlx::kConverterDomain, "{\"SourceTextEncoding\": 17,");
  Prefs& prefs = start();
  // A domain that cannot be parsed counts as missing, so this start is a first launch and writes
  // the start keys.
  EXPECT_TRUE(prefs.isThisFirstLaunch());
  EXPECT_EQ(domain()->at("VersionID"), DefaultsValue(19));
  bool keptAside = false;
  for (const auto& entry : std::filesystem::directory_iterator(home_.defaultsDir())) {
    const std::string name = entry.path().filename();
    if (name.rfind(std::string(vlx::kConverterDomain) + ".json.corrupt-", 0) == 0)
      keptAside = vlx::testing::TempConfigHome::readFile(entry.path()) == "{\"SourceTextEncoding\": 17,";
  }
  EXPECT_TRUE(keptAside);
}

}  // namespace

namespace {

TEST(PrefsStandardTest, DefaultStoreIsTheConvertersDomain) {
  vlx::testing::TempConfigHome home;
  // The precondition: no program domain has been set before Prefs runs.
  ASSERT_EQ(UserDefaults::programDomainName(), "");
  Prefs prefs;
  prefs.init();
  // A default-constructed Prefs uses the standard defaults object, which after init names the
  // converter's domain.
  EXPECT_EQ(UserDefaults::standardUserDefaults().domainName(), vlx::kConverterDomain);
  EXPECT_TRUE(prefs.isThisFirstLaunch());
  EXPECT_TRUE(std::filesystem::is_regular_file(home.domainPath(vlx::kConverterDomain)));
}

}  // namespace
