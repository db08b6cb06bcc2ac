// The database name made from a file name: the last component without its
// extension, whole characters up to 31, then at most 31 encoded bytes.
#include "engine/db_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Each UTF-16 unit as one byte (its low byte), so the name the encoder was
// given can be read back unit for unit.
std::optional<std::string> unitPerByte(std::u16string_view name) {
  std::string bytes;
  for (char16_t c : name) bytes.push_back(static_cast<char>(c & 0xFF));
  return bytes;
}

TEST(DbNameTest, TheNameIsTheLastComponentWithoutItsExtensionCutTo31Characters) {
  const std::string forty = "0123456789012345678901234567890123456789";
  const struct {
    std::string filename;
    std::string name;
  } cases[] = {
      {"/books/My Novel.final.txt", "My Novel.final"},
      {"/books.old/novel", "novel"},
      {"/books/.hidden", ""},
      {"/books/.hidden.pdb", ".hidden"},
      {"/books/novel.", "novel"},
      {"/books/" + forty + ".txt", forty.substr(0, 31)},
  };
  for (const auto& c : cases) {
    char dbName[vlx::kDbNameSize];
    vlx::makeDbName(c.filename, unitPerByte, dbName);
    EXPECT_EQ(std::string(dbName), c.name) << c.filename;
  }
}

TEST(DbNameTest, ACutNeverSplitsASurrogatePair) {
  // 30 letters, then U+1F600 as the 31st and 32nd UTF-16 units.
  const std::string filename = "/books/" + std::string(30, 'a') + "\xF0\x9F\x98\x80" + "z.txt";
  std::u16string given;
  char dbName[vlx::kDbNameSize];
  vlx::makeDbName(
      filename,
      [&given](std::u16string_view name) {
        given = name;
        return unitPerByte(name);
      },
      dbName);
  EXPECT_EQ(given, std::u16string(30, u'a'));
  EXPECT_EQ(std::string(dbName), std::string(30, 'a'));
  // A pair that fits whole stays.
  vlx::makeDbName("/books/" + std::string(29, 'a') + "\xF0\x9F\x98\x80" + ".txt",
                  [&given](std::u16string_view name) {
                    given = name;
                    return unitPerByte(name);
                  },
                  dbName);
  EXPECT_EQ(given, std::u16string(29, u'a') + u"\U0001F600");
}

TEST(DbNameTest, TheEncodedNameIsCutTo31BytesAndNoEncodingGivesAnEmptyName) {
  char dbName[vlx::kDbNameSize];
  vlx::makeDbName("/books/novel.txt", [](std::u16string_view) { return std::string(40, 'x'); }, dbName);
  EXPECT_EQ(std::string(dbName), std::string(31, 'x'));
  vlx::makeDbName("/books/novel.txt", [](std::u16string_view) { return std::optional<std::string>(); }, dbName);
  EXPECT_EQ(std::string(dbName), "");
}

}  // namespace
