// Databases with bookmarks: the names in the database's encoding, the offsets
// of the bookmarked lines, and the text read back the same by Vellix and by a
// second reader of the format written here from its description alone.
#include "engine/bookmarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "conversion_helpers.h"
#include "platform/localization.h"

namespace {

using vlx::test::Bytes;

// --- An independent reader of e-text databases -------------------------------
// A Palm database: a 78-byte header whose last two bytes count the records, a
// record list of 8-byte entries (4-byte big-endian offset first), record 0
// (version 1 stored or 2 compressed, 4-byte text length, 2-byte count of text
// records), the text records, then 20-byte bookmark records (a NUL-terminated
// name, then the 4-byte big-endian offset of the bookmarked position).
struct ReadBack {
  bool ok = false;
  std::string text;
  std::vector<std::pair<std::string, uint32_t>> bookmarks;
  Bytes record0;
};

uint32_t be(const Bytes& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | b.at(at + static_cast<size_t>(i));
  return v;
}

// Expands one compressed record: 1-8 n literal bytes follow, 0 and 9-0x7F
// stand for themselves, 0x80-0xBF with the next byte a back-reference of
// 11 bits distance and 3 bits length minus 3, 0xC0-0xFF a blank and a byte.
std::string expand(const Bytes& b, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to;) {
    uint8_t c = b[i++];
    if (c >= 1 && c <= 8) {
      for (int k = 0; k < c && i < to; ++k) out += static_cast<char>(b[i++]);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0xC0) {
      out += ' ';
      out += static_cast<char>(c ^ 0x80);
    } else if (i < to) {
      uint32_t pair = ((uint32_t{c} << 8) | b[i++]) & 0x3FFF;
      size_t distance = pair >> 3, length = (pair & 7) + 3;
      for (size_t k = 0; k < length; ++k) out += out.at(out.size() - distance);
    }
  }
  return out;
}

ReadBack readDatabase(const Bytes& file) {
  ReadBack result;
  if (file.size() < 78 || std::string(file.begin() + 60, file.begin() + 68) != "TEXtREAd") return result;
  const size_t count = be(file, 76, 2);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < count; ++i) offsets.push_back(be(file, 78 + 8 * i, 4));
  offsets.push_back(file.size());
  result.record0.assign(file.begin() + static_cast<long>(offsets[0]), file.begin() + static_cast<long>(offsets[0]) + 16);
  const uint32_t version = be(file, offsets[0], 2), length = be(file, offsets[0] + 4, 4);
  const size_t records = be(file, offsets[0] + 8, 2);
  for (size_t i = 1; i <= records; ++i) {
    if (version == 1)
      result.text.append(file.begin() + static_cast<long>(offsets[i]), file.begin() + static_cast<long>(offsets[i + 1]));
    else
      result.text += expand(file, offsets[i], offsets[i + 1]);
  }
  if (result.text.size() != length) return result;
  for (size_t i = records + 1; i < count; ++i) {
    if (offsets[i + 1] - offsets[i] != 20) return result;
    std::string name(reinterpret_cast<const char*>(&file[offsets[i]]));
    result.bookmarks.emplace_back(name.substr(0, 16), be(file, offsets[i] + 16, 4));
  }
  result.ok = true;
  return result;
}
// -----------------------------------------------------------------------------

std::u16string u16(const std::string& s) { return vlx::utf8ToUtf16(s); }

Bytes writeWithBookmarks(const std::u16string& text, const std::vector<DocBookmark>& marks, VLXEnc enc,
                         bool compress, int* rc) {
  auto table = vlx::test::tableFor(VLXEncFiltered, enc);
  FILE* out = std::tmpfile();
  *rc = txtDocConvertWithBookmarks(text, marks, "Book", out, table.get(), compress, nullptr, nullptr);
  Bytes bytes = vlx::test::contentsOf(out);
  std::fclose(out);
  return bytes;
}

Bytes writeWithout(const std::u16string& text, VLXEnc enc, bool compress) {
  auto table = vlx::test::tableFor(VLXEncFiltered, enc);
  FILE* out = std::tmpfile();
  EXPECT_EQ(txtDocConvert(nullptr, &text, "Book", out, VLXTypeDatabase, table.get(), compress, nullptr, nullptr), 0);
  Bytes bytes = vlx::test::contentsOf(out);
  std::fclose(out);
  return bytes;
}

// A book of chapters long enough for several records, in Czech or Japanese.
std::u16string book(std::vector<DocBookmark>* marks, bool japanese = false) {
  std::u16string text;
  for (int chapter = 1; chapter <= 6; ++chapter) {
    std::u16string title = u16(japanese ? "第" + std::to_string(chapter) + "章　吾輩は猫である〜"
                                        : "Kapitola " + std::to_string(chapter) + ": Žluťoučký kůň");
    marks->push_back({text.size(), title});
    text += title + u"\n";
    for (int p = 0; p < 30; ++p)
      text += u16(japanese ? "吾輩は猫である。名前はまだ無い。" : "Příliš žluťoučký kůň úpěl ďábelské ódy. ") +
              u16(std::to_string(p)) + u"\n";
  }
  return text;
}

TEST(Bookmarks, ReadBackTheSameTextInVellixAndAnIndependentReader) {
  for (VLXEnc enc : {VLXEnc{17}, VLXEnc{169}, VLXEnc{88}}) {
    std::vector<DocBookmark> marks;
    const std::u16string text = book(&marks, enc == 88);
    for (bool compress : {false, true}) {
      SCOPED_TRACE(std::string(VLXEncShortNameCString(enc)) + (compress ? " compressed" : " stored"));
      int rc = 1;
      Bytes file = writeWithBookmarks(text, marks, enc, compress, &rc);
      ASSERT_EQ(rc, 0);
      ReadBack other = readDatabase(file);
      ASSERT_TRUE(other.ok);
      // The text and record 0 are what the database holds without bookmarks.
      ReadBack plain = readDatabase(writeWithout(text, enc, compress));
      EXPECT_TRUE(other.text == plain.text);
      EXPECT_EQ(other.record0, plain.record0);
      EXPECT_TRUE(plain.bookmarks.empty());
      // Each bookmark names its chapter and points at the start of its line.
      auto toDb = vlx::test::tableFor(VLXEncFiltered, enc);
      ASSERT_EQ(other.bookmarks.size(), marks.size());
      for (size_t i = 0; i < marks.size(); ++i) {
        const auto& [name, offset] = other.bookmarks[i];
        EXPECT_EQ(name, docBookmarkName(marks[i].name, *toDb));
        EXPECT_LE(name.size(), 15u);
        std::string line = *toDb->convertString(marks[i].name + u"\n", true);
        if (enc == 168) line.erase(0, 2);
        EXPECT_EQ(other.text.compare(offset, line.size(), line), 0) << i;
      }
      // Vellix reads the same text and the same bookmarks.
      auto fromDb = vlx::test::tableFor(enc, 169);
      vlx::test::PdbResult back = vlx::test::convertPdb(file, VLXTypeText, fromDb.get());
      EXPECT_EQ(back.rc, 0);
      // (the wave dash comes back as the fullwidth tilde, its Microsoft form)
      std::u16string expected = text;
      std::replace(expected.begin(), expected.end(), u'\u301C', u'\uFF5E');
      EXPECT_TRUE(std::string(back.out.begin(), back.out.end()) == vlx::utf16ToUtf8(expected));
      FILE* in = vlx::test::streamOf(file);
      DatabaseHdrType dbHeader;
      DocHeaderType docHeader;
      ASSERT_EQ(docHeaders(in, &dbHeader, &docHeader), 0);
      std::vector<StoredBookmark> stored;
      EXPECT_EQ(docBookmarks(in, &dbHeader, &docHeader, &stored), 0);
      std::fclose(in);
      ASSERT_EQ(stored.size(), other.bookmarks.size());
      for (size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(stored[i].name, other.bookmarks[i].first);
        EXPECT_EQ(stored[i].offset, other.bookmarks[i].second);
      }
    }
  }
}

// Re-encoding a database keeps its bookmarks, their names re-encoded.
TEST(Bookmarks, SurviveReencoding) {
  std::vector<DocBookmark> marks;
  const std::u16string text = book(&marks);
  int rc = 1;
  Bytes file = writeWithBookmarks(text, marks, 17, true, &rc);
  ASSERT_EQ(rc, 0);
  auto table = vlx::test::tableFor(17, 16);
  vlx::test::PdbResult copy = vlx::test::convertPdb(file, VLXTypeDatabase, table.get());
  ASSERT_EQ(copy.rc, 0);
  ReadBack before = readDatabase(file), after = readDatabase(copy.out);
  ASSERT_TRUE(after.ok);
  ASSERT_EQ(after.bookmarks.size(), before.bookmarks.size());
  auto toIso = vlx::test::tableFor(VLXEncFiltered, 16);
  EXPECT_EQ(after.bookmarks[0].first, docBookmarkName(marks[0].name, *toIso));
  EXPECT_EQ(after.bookmarks[0].second, before.bookmarks[0].second);
}

// Which bookmarks are written: in order of position, one per position, none
// at or past the end of the text, none in an empty text.
TEST(Bookmarks, LeaveOutWhatPointsNowhere) {
  const std::u16string text = u"one\r\ntwo\nthree\n";
  int rc = 1;
  ReadBack db = readDatabase(writeWithBookmarks(
      text, {{9, u"three"}, {0, u"one"}, {5, u"two"}, {5, u"again"}, {15, u"end"}, {99, u"past"}}, 17, false, &rc));
  EXPECT_EQ(rc, 0);
  ASSERT_TRUE(db.ok);
  EXPECT_EQ(db.text, "one\ntwo\nthree\n");  // line ends made LF, offsets counted after that
  EXPECT_EQ(db.bookmarks, (std::vector<std::pair<std::string, uint32_t>>{{"one", 0}, {"two", 4}, {"three", 8}}));

  Bytes empty = writeWithBookmarks(u"", {{0, u"none"}}, 17, true, &rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(empty.size(), 104u);
}

// Names: in the database's encoding, what it lacks approximated or "?",
// at most 15 bytes and never half a character.
TEST(Bookmarks, NamesFitTheEncoding) {
  struct Case {
    VLXEnc enc;
    const char* title;
    const char* name;
  };
  const Case cases[] = {
      {17, "Kapitola první: Úvod", "Kapitola prvn\xed:"},
      {169, "Kapitola první: Úvod", "Kapitola první"},
      {169, "éééééééééé", "ééééééé"},
      {10, "Příliš “žluťoučký”", "Pr\xedli\x9a \x93\x9elutouc"},
      {8, "Příliš — “x”…", "Prilis - \"x\"..."},
      {17, "Глава 1", "????? 1"},
      {88, "第一章　始まり", "\x91\xe6\x88\xea\x8f\xcd \x8e\x6e\x82\xdc\x82\xe8"},
      {88, "〜波〜", "\x81\x60\x94\x67\x81\x60"},
      {17, "  A\tB \n C  ", "A B C"},
      {168, "UTF-16 has NULs", ""},
  };
  for (const Case& c : cases) {
    auto table = vlx::test::tableFor(VLXEncFiltered, c.enc);
    EXPECT_EQ(docBookmarkName(u16(c.title), *table), c.name) << c.title;
  }
}

TEST(Bookmarks, NamesAndOffsetsCountNothingAsLost) {
  // Only what the text loses counts, once: not the names nor the offsets.
  const std::u16string text = u16("\xC5\x98\xC3\xADjen \xD0\x96\nKapitola\n");  // "Říjen Ж"
  auto table = vlx::test::tableFor(VLXEncFiltered, 17);
  FILE* out = std::tmpfile();
  ASSERT_EQ(txtDocConvertWithBookmarks(text, {{0, u16("\xD0\x93\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0")}, {8, u"Kapitola"}},
                                       "Book", out, table.get(), true, nullptr, nullptr),
            0);
  std::fclose(out);
  EXPECT_EQ(table->losses().count, 1u);
  EXPECT_EQ(table->losses().characters, u"\u0416");
}

}  // namespace
