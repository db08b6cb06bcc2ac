// Translations read from compiled message catalogues: both byte orders, what
// counts as untranslated, damaged files that must give no translation (and
// read nothing outside their bytes), and the catalogues of a locale folder.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/mo_builder.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/message_catalogues.h"

namespace {

namespace fs = std::filesystem;
using vlx::testing::moCatalogue;

const std::vector<std::pair<std::string, std::string>> kMessages = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Vellix Service", "Vellix-Dienst"},
    {"Untranslated", ""},
    {"File", "Datei"},
    {"Open…", "Öffnen…"},
};

// Writes `value` as a 32-bit little-endian word at `at` of `bytes`.
std::string withWord(std::string bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(MessageCataloguesTest, LooksUpTranslationsInEitherByteOrder) {
  // "File" with plural forms, each ended by a NUL.
  std::vector<std::pair<std::string, std::string>> messages = kMessages;
  messages[3].second = std::string("Datei\0Dateien", 13);
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::string mo = moCatalogue(messages, bigEndian);
    struct Case {
      const char* msgid;
      std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Vellix Service", "Vellix-Dienst"},
        {"Open…", "Öffnen…"},
        {"File", "Datei"},  // the first of the plural forms
        {"Untranslated", std::nullopt},
        {"Not in the catalogue", std::nullopt},
        {"Vellix", std::nullopt},  // a prefix of an id is not the id
        {"", std::nullopt},        // the header is not a text
    };
    for (const Case& c : cases) EXPECT_EQ(vlx::translationInCatalogue(mo, c.msgid), c.expected) << c.msgid;
  }
}

TEST(MessageCataloguesTest, ADamagedCatalogueGivesNoTranslation) {
  const std::string good = moCatalogue(kMessages);
  ASSERT_EQ(vlx::translationInCatalogue(good, "Vellix Service"), "Vellix-Dienst");
  // The entries of "Vellix Service", the last of the five sorted ids, in the
  // two tables (which start at 28 and at 28 + 8 * 5).
  const size_t sorted = 4;
  const size_t originalEntry = 28 + 8 * sorted;
  const size_t translationEntry = 28 + 8 * 5 + 8 * sorted;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 19)},
      {"not a catalogue", withWord(good, 0, 0x12345678)},
      {"a later major revision", withWord(good, 4, 0x00020000)},
      {"more strings than the tables hold", withWord(good, 8, 0x10000000)},
      {"table beyond the end", withWord(good, 16, static_cast<uint32_t>(good.size()))},
      {"original beyond the end", withWord(good, originalEntry + 4, 0xfffffff0)},
      {"translation longer than the file", withWord(good, translationEntry, 0xffffffff)},
      {"translation beyond the end", withWord(good, translationEntry + 4, static_cast<uint32_t>(good.size()) + 1)},
      {"cut in the strings", good.substr(0, good.size() - 20)},
  };
  for (const Case& c : cases) EXPECT_EQ(vlx::translationInCatalogue(c.bytes, "Vellix Service"), std::nullopt) << c.what;
}

TEST(MessageCataloguesTest, ReadsTheCatalogueOfEveryLanguageFolder) {
  vlx::testing::TempConfigHome home;
  const std::string locale = home.root() + "/locale";
  const auto write = [&](const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(locale + "/" + relative).parent_path());
    std::ofstream(locale + "/" + relative, std::ios::binary) << bytes;
  };
  write("de/LC_MESSAGES/vellix.mo", moCatalogue({{"Vellix Service", "Vellix-Dienst"}}));
  write("pt_BR/LC_MESSAGES/vellix.mo", moCatalogue({{"Vellix Service", "Serviço Vellix"}}));
  write("fr/LC_MESSAGES/vellix.mo", moCatalogue({{"Other", "Autre"}}));
  write("es/LC_MESSAGES/other-domain.mo", moCatalogue({{"Vellix Service", "Servicio Vellix"}}));
  fs::create_directories(locale + "/cs/LC_MESSAGES");

  const auto catalogues = vlx::readCatalogues(locale, "vellix");
  EXPECT_EQ(catalogues.size(), 3u);
  const std::map<std::string, std::string> expected = {{"de", "Vellix-Dienst"}, {"pt_BR", "Serviço Vellix"}};
  EXPECT_EQ(vlx::translationsOf(catalogues, "Vellix Service"), expected);
  EXPECT_TRUE(vlx::readCatalogues(home.root() + "/missing", "vellix").empty());
}

}  // namespace
