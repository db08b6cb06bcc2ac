// The output-name rule: suffixes, extensions, the 1023-byte limit on a path
// and the file system's limit on a name.
#include "app/output_name.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/encoding_ids.h"

namespace {

using namespace vlx::testing;

std::string appended(const std::string& path, VLXEnc enc, const char* ext, size_t maxName = kMaxNameLength) {
  char buffer[kPathBufferSize];
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  if (!filenameByAppending(buffer, enc, ext, maxName)) return "<refused>";
  return buffer;
}

TEST(OutputName, WorkedExamples) {
  const struct {
    const char* path;
    VLXEnc enc;
    const char* ext;
    const char* result;
  } cases[] = {
      {"/Books/Book.txt", kEncWinCE, "pdb", "/Books/Book (Win-CE).pdb"},
      {"/Books/Book (ISO-CE).txt", kEncWinCE, "txt", "/Books/Book (Win-CE).txt"},
      {"/Books/Book (ISO-CE).pdb", VLXEncUTF16, "txt", "/Books/Book (UTF-16).txt"},
      {"/Books/Book (Notes).txt", kEncWinCE, "pdb", "/Books/Book (Notes) (Win-CE).pdb"},
      {"/Books/Book (ISO-CE) old.txt", kEncWinCE, "pdb", "/Books/Book (ISO-CE) old (Win-CE).pdb"},
      {"/Books/Book(ISO-CE).txt", kEncWinCE, "txt", "/Books/Book(ISO-CE) (Win-CE).txt"},
      {"/Books/letter.rtfd", VLXEncUTF16, "txt", "/Books/letter (UTF-16).txt"},
      {"/Books/archive.tar.gz", VLXEncWinWestern, "pdb", "/Books/archive.tar (Win-W).pdb"},
      {"/Books/README", VLXEncWinWestern, "txt", "/Books/README (Win-W).txt"},
      {"/Books/.profile", VLXEncWinWestern, "txt", "/Books/.profile (Win-W).txt"},
      {"/Books.old/notes", VLXEncWinWestern, "pdb", "/Books.old/notes (Win-W).pdb"},
      {"/Books/Chapter (1).txt", kEncWinCE, "pdb", "/Books/Chapter (Win-CE).pdb"},
      {"/Books/Chapter (12).txt", kEncWinCE, "pdb", "/Books/Chapter (12) (Win-CE).pdb"},
      {"Book.txt", kEncWinCE, "pdb", "Book (Win-CE).pdb"},
      {"/Books/Book (Win-CE)", kEncISOCE, "txt", "/Books/Book (ISO-CE).txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(appended(c.path, c.enc, c.ext), c.result) << c.path;
}

TEST(OutputName, SuffixesAndTheirLengths) {
  EXPECT_STREQ(encodingSuffix(17), " (Win-CE)");
  EXPECT_EQ(encodingSuffixLen(" (Win-CE).txt"), 9u);
  EXPECT_EQ(encodingSuffixLen(" (1).txt"), 4u);
  EXPECT_EQ(encodingSuffixLen(" (12).txt"), 0u);
  EXPECT_EQ(encodingSuffixLen(" (Notes)"), 0u);
  EXPECT_EQ(encodingSuffixLen(" ("), 0u);
}

// A folder part that brings the path to `total` bytes with `name`.
std::string pathOfLength(size_t total, const std::string& name) {
  std::string folder = "/";
  while (folder.size() + name.size() + 1 < total) folder += folder.size() % 100 == 99 ? '/' : 'd';
  if (folder.back() == '/') folder.back() = 'd';
  std::string path = folder + "/" + name;
  EXPECT_EQ(path.size(), total);
  return path;
}

TEST(OutputName, StaysWithin1023Bytes) {
  // 200 characters before ".txt" in a 1020-byte path: room 3, the suffix
  // overwrites the name's last 6 characters.
  const std::string name(200, 'n');
  const std::string path = pathOfLength(1020, name + ".txt");
  const std::string out = appended(path, 17, "txt");
  ASSERT_EQ(out.size(), 1023u);
  EXPECT_EQ(out.substr(out.size() - 4 - 9 - 194), std::string(194, 'n') + " (Win-CE).txt");

  // No room for a longer extension either: the name gives way to both.
  const std::string out2 = appended(pathOfLength(1023, name + ".gz"), 10, "pdb");
  ASSERT_EQ(out2.size(), 1023u);
  EXPECT_EQ(out2.substr(out2.size() - 13), "n (Win-W).pdb");

  // A name too short to make room is refused rather than cutting into the folder.
  EXPECT_EQ(appended(pathOfLength(1023, "ab.txt"), 17, "pdb"), "<refused>");
}

// A name longer than one name may be (255 bytes) loses the end of its part
// before the suffix, whole characters only, and keeps suffix and extension.
TEST(OutputName, NamesFitTheLongestNameTheFileSystemAllows) {
  const std::string z = "\xC5\xBE";  // ž, two bytes
  std::string czech;
  for (int i = 0; i < 125; ++i) czech += z;  // 250 bytes
  const struct {
    const char* label;
    std::string name;
    size_t maxName;
    std::string result;
  } cases[] = {
      {"fits as it is", std::string(242, 'a') + ".txt", 255, std::string(242, 'a') + " (Win-CE).pdb"},
      {"one byte over", std::string(243, 'a') + ".txt", 255, std::string(242, 'a') + " (Win-CE).pdb"},
      {"the longest name there can be", std::string(251, 'a') + ".txt", 255, std::string(242, 'a') + " (Win-CE).pdb"},
      // 250 + 13 bytes: 8 over, a cut between two characters; one byte more
      // and the cut falls inside a character, which then goes whole.
      {"two-byte characters", czech + ".txt", 255, czech.substr(0, 242) + " (Win-CE).pdb"},
      {"a cut inside a character", "a" + czech + ".txt", 255, "a" + czech.substr(0, 240) + " (Win-CE).pdb"},
      {"an old suffix goes first", std::string(240, 'a') + " (ISO-CE).txt", 255,
       std::string(240, 'a') + " (Win-CE).pdb"},
      {"a smaller limit", "Kniha.txt", 16, "Kni (Win-CE).pdb"},
      // Nothing left before the suffix: the name stays long for the caller to tell.
      {"too short to give way", "Kniha.txt", 13, "Kniha (Win-CE).pdb"},
  };
  for (const auto& c : cases) {
    const std::string out = appended("/Books/" + c.name, kEncWinCE, "pdb", c.maxName);
    EXPECT_EQ(out, "/Books/" + c.result) << c.label;
  }
}

}  // namespace
