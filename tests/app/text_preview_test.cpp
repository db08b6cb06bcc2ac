// The start of a text as the encoding question shows it: decoding that never
// fails, whole lines, nothing that could act on a terminal.
#include <gtest/gtest.h>

#include "app/text_preview.h"
#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "tests/app/app_fixture.h"

namespace vlx::testing {
namespace {

constexpr VLXEnc kISOW = 9, kWinCE = 17, kSJIS = 88;

TEST(TextPreview, DecodingShowsWhatDoesNotDecodeInsteadOfFailing) {
  const struct {
    std::string bytes;
    VLXEnc enc;
    std::u16string text;
  } cases[] = {
      {"P\xF8\xEDli\x9A", kWinCE, u"Příliš"},
      {"a\xFF" "b\xC3\xA9", VLXEncUTF8, u"a\uFFFDbé"},           // a byte UTF-8 does not know
      {"ok \xC5", VLXEncUTF8, u"ok \uFFFD"},                      // a character cut by the end
      {"\x82\xA0\x82", kSJIS, u"あ\uFFFD"},                        // a lead byte without its trail
      {std::string("\xFF\xFE" "a\0\0\xD8" "b\0", 8), VLXEncUTF16, u"a\uFFFDb"},  // little-endian, lone surrogate
      {std::string("\0a\0b\0", 5), VLXEncUTF16, u"ab\uFFFD"},     // an odd byte at the end
      {"", VLXEncUTF8, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeLossily(c.bytes, c.enc), c.text) << c.bytes;
}

TEST(TextPreview, WholeLinesWithoutControlCharacters) {
  const struct {
    std::string bytes;
    bool more;
    VLXEnc enc;
    std::u16string shown;
  } cases[] = {
      // More follows: the last, incomplete line goes.
      {"one\r\ntwo\r\nthr", true, kISOW, u"one\ntwo"},
      {"one\rtwo\rthr", true, kISOW, u"one\ntwo"},
      // The whole text is there: all of it.
      {"one\r\ntwo\r\nthree", false, kISOW, u"one\ntwo\nthree"},
      // One line longer than the preview: cut after a word.
      {"many words in one long li", true, kISOW, u"many words in one long…"},
      {"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5", true, VLXEncUTF8, u"žluťoučký…"},
      {"\x82\xA0\x82\xA2\x82", true, kSJIS, u"あい…"},
      // Controls other than newline and tab cannot reach the terminal; a
      // page break is a line break; C1 controls are replaced too.
      {"a\x1B[31mb\x07\tc\x0C" "d\x9B" "2J", false, kISOW, u"a\uFFFD[31mb\uFFFD\tc\nd\uFFFD2J"},
      {std::string("nul\0byte", 8), false, kISOW, u"nul\uFFFDbyte"},
      // A byte order mark is no text; trailing blank lines are dropped.
      {"\xEF\xBB\xBFhi\n\n", false, VLXEncUTF8, u"hi"},
      // UTF-16 is cut into lines after decoding.
      {std::string("\xFE\xFF\0a\0\n\0b\0", 9), true, VLXEncUTF16, u"a"},
  };
  for (const auto& c : cases) EXPECT_EQ(previewText({c.bytes, c.more}, c.enc), c.shown) << c.bytes;
}

class TextStartOfFiles : public AppFixture {};

TEST_F(TextStartOfFiles, TextFilesDatabasesAndFilesThatCannotBeRead) {
  const std::string text = std::string(1000, 'a') + "\n" + std::string(100, 'b') + "\n";
  const std::optional<TextStart> long_ = readTextStart(writeFile("long.txt", text), VLXTypeText);
  ASSERT_TRUE(long_);
  EXPECT_EQ(long_->bytes, text.substr(0, kPreviewBytes));
  EXPECT_TRUE(long_->more);
  EXPECT_EQ(previewText(*long_, kISOW), utf8ToUtf16(std::string(1000, 'a')));
  const std::optional<TextStart> short_ = readTextStart(writeFile("short.txt", "abc"), VLXTypeText);
  ASSERT_TRUE(short_);
  EXPECT_EQ(short_->bytes, "abc");
  EXPECT_FALSE(short_->more);

  // A database: its text, expanded.
  const std::string db = files + "/book.pdb";
  FILE* in = std::fopen(writeFile("source.txt", text).c_str(), "rb");
  FILE* out = std::fopen(db.c_str(), "wb");
  auto table = ConversionTable::conversionTableWithEncodingsSource(kWinCE, kWinCE);
  ASSERT_EQ(txtDocConvert(in, nullptr, "Book", out, VLXTypeDatabase, table.get(), true, nullptr, nullptr), 0);
  std::fclose(in);
  std::fclose(out);
  const std::optional<TextStart> start = readTextStart(db, VLXTypeDatabase);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->bytes, text.substr(0, kPreviewBytes));
  EXPECT_TRUE(start->more);

  EXPECT_FALSE(readTextStart(files + "/missing.txt", VLXTypeText));
  EXPECT_FALSE(readTextStart(files, VLXTypeText));                      // a folder
  EXPECT_FALSE(readTextStart(writeFile("fake.pdb", "no database"), VLXTypeDatabase));
  EXPECT_FALSE(readTextStart("/dev/zero", VLXTypeText));                // no regular file
}

}  // namespace
}  // namespace vlx::testing
