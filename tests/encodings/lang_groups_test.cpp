// Language group tables: candidate counts and lists on both sides, basic
// encodings, the characteristic byte lists, and safe answers outside the tables.
#include "encodings/lang_groups.h"
#include "encodings/lang_groups_internal.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/encoding_ids.h"

namespace {

using namespace vlx::testing;

struct CountCase {
  VLXLangGroup group;
  VLXPlatform platform;
  uint32_t count;
};

// Counts differ by platform. Generic and single-encoding groups lose their one candidate on the
// handheld, and Nordic drops from three to one, while CE and Cyrillic keep all of theirs.
// Undefined groups, whether 7, negative, 255, 512 or INT32_MIN, must answer 0 instead of indexing
// past the tables.
TEST(LangGroups, CandidateCounts) {
  const CountCase cases[] = {
      {VLXLangGroupGeneric, VLXPlatformComputer, 1}, {VLXLangGroupGeneric, VLXPlatformPalm, 0},
      {VLXLangGroupCE, VLXPlatformComputer, 4}, {VLXLangGroupCE, VLXPlatformPalm, 4},
      {VLXLangGroupNordic, VLXPlatformComputer, 3}, {VLXLangGroupNordic, VLXPlatformPalm, 1},
      {VLXLangGroupGerman, VLXPlatformAny, 3}, {VLXLangGroupSpanishPortuguese, VLXPlatformPalm, 1},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 5}, {VLXLangGroupCyrillic, VLXPlatformPalm, 5},
      {singleEncGroup(kEncWinCE), VLXPlatformComputer, 1},
      {singleEncGroup(kEncWinCE), VLXPlatformPalm, 0},
      {singleEncGroup(255), VLXPlatformComputer, 1},
      {singleEncGroup(255), VLXPlatformPalm, 0},
      // Undefined groups have no candidates.
      {7, VLXPlatformComputer, 0}, {-1, VLXPlatformComputer, 0}, {255, VLXPlatformComputer, 0},
      {512, VLXPlatformComputer, 0}, {INT32_MIN, VLXPlatformPalm, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VLXLangGroupEncCount(c.group, c.platform), c.count)
        << "group " << c.group << " platform " << c.platform;
  }
}

// An index into a group's candidate list and the encoding expected there, or VLXEncNone when the
// index falls outside the list.
struct EncCase {
  VLXLangGroup group;
  VLXPlatform platform;
  uint32_t index;
  VLXEnc enc;
};

// Order matters because the guesser tests expect a tie to go to the earlier candidate. These rows
// pin CE as Windows Western, ISO, Windows, Mac and Cyrillic as ISO, Windows, Mac, DOS, KOI8-R. The
// UINT32_MAX index checks that a huge index is refused rather than wrapped into range.
TEST(LangGroups, CandidatesInOrder) {
  const EncCase cases[] = {
      {VLXLangGroupGeneric, VLXPlatformComputer, 0, 1},
      {VLXLangGroupCE, VLXPlatformComputer, 0, VLXEncWinWestern},
      {VLXLangGroupCE, VLXPlatformComputer, 1, kEncISOCE},
      {VLXLangGroupCE, VLXPlatformComputer, 2, kEncWinCE},
      {VLXLangGroupCE, VLXPlatformComputer, 3, kEncMacCE},
      {VLXLangGroupCE, VLXPlatformPalm, 0, VLXEncWinWestern}, {VLXLangGroupCE, VLXPlatformPalm, 3, kEncMacCE},
      {VLXLangGroupNordic, VLXPlatformComputer, 0, kEncISOW},
      {VLXLangGroupNordic, VLXPlatformComputer, 1, VLXEncMacWestern},
      {VLXLangGroupNordic, VLXPlatformComputer, 2, VLXEncWinWestern},
      {VLXLangGroupNordic, VLXPlatformPalm, 0, VLXEncWinWestern},
      {VLXLangGroupFrench, VLXPlatformAny, 1, VLXEncMacWestern},
      {VLXLangGroupSpanishPortuguese, VLXPlatformPalm, 0, VLXEncWinWestern},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 0, kEncISOCy},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 1, kEncWinCy},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 2, kEncMacCy},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 3, kEncDOSCy},
      {VLXLangGroupCyrillic, VLXPlatformComputer, 4, kEncKOIR},
      {VLXLangGroupCyrillic, VLXPlatformPalm, 4, kEncKOIR},
      // Single-encoding groups ignore the index; computer-only encodings
      // become "Western - Windows/Palm" on the handheld.
      {singleEncGroup(VLXEncMacWestern), VLXPlatformComputer, 0, VLXEncMacWestern},
      {singleEncGroup(VLXEncMacWestern), VLXPlatformPalm, 0, VLXEncWinWestern},
      {singleEncGroup(kEncWinCE), VLXPlatformComputer, 0, kEncWinCE},
      {singleEncGroup(kEncWinCE), VLXPlatformPalm, 0, kEncWinCE},
      {singleEncGroup(kEncISOW), VLXPlatformPalm, 0, VLXEncWinWestern},
      {singleEncGroup(kEncWinCy), VLXPlatformPalm, 5, kEncWinCy},
      // The basic index of group 0 on the handheld: no encoding.
      {VLXLangGroupGeneric, VLXPlatformPalm, 0, VLXEncNone},
      // Outside the tables: no encoding, nothing read past a list.
      {VLXLangGroupGeneric, VLXPlatformComputer, 1, VLXEncNone},
      {VLXLangGroupCE, VLXPlatformComputer, 4, VLXEncNone},
      {VLXLangGroupNordic, VLXPlatformPalm, 1, VLXEncNone},
      {VLXLangGroupNordic, VLXPlatformPalm, 2, VLXEncNone},
      {VLXLangGroupCyrillic, VLXPlatformPalm, 5, VLXEncNone},
      {VLXLangGroupNordic, VLXPlatformComputer, UINT32_MAX, VLXEncNone},
      {7, VLXPlatformComputer, 0, VLXEncNone}, {-5, VLXPlatformPalm, 0, VLXEncNone},
      {512, VLXPlatformComputer, 0, VLXEncNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VLXLangGroupEnc(c.group, c.platform, c.index), c.enc)
        << "group " << c.group << " platform " << c.platform << " index " << c.index;
  }
}

// Each basic index is fed back into VLXLangGroupEnc on the handheld, so every row checks both
// functions together. Generic lands on VLXEncNone, and a single Mac Western group lands on Windows
// Western.
TEST(LangGroups, BasicEncodings) {
  const std::pair<VLXLangGroup, VLXEnc> cases[] = {
      {VLXLangGroupGeneric, VLXEncNone}, {VLXLangGroupCE, kEncWinCE}, {VLXLangGroupNordic, VLXEncWinWestern},
      {VLXLangGroupGerman, VLXEncWinWestern}, {VLXLangGroupFrench, VLXEncWinWestern},
      {VLXLangGroupSpanishPortuguese, VLXEncWinWestern}, {VLXLangGroupCyrillic, kEncWinCy},
      {singleEncGroup(kEncWinCE), kEncWinCE},
      {singleEncGroup(VLXEncMacWestern), VLXEncWinWestern},
      {singleEncGroup(VLXEncASCII), VLXEncASCII},
  };
  for (const auto& [group, enc] : cases) {
    EXPECT_EQ(VLXLangGroupEnc(group, VLXPlatformPalm, VLXLangGroupEncBasicIdx(group)), enc)
        << "group " << group;
  }
  // Raw basic indexes: CE gives 2, matching kEncWinCE's slot in the candidate order above. Group
  // 256 + 17 and the unknown 9999 both give 0, so an unknown group still yields an index instead
  // of an error.
  EXPECT_EQ(VLXLangGroupEncBasicIdx(1), 2u);
  EXPECT_EQ(VLXLangGroupEncBasicIdx(6), 1u);
  EXPECT_EQ(VLXLangGroupEncBasicIdx(3), 0u);
  EXPECT_EQ(VLXLangGroupEncBasicIdx(256 + 17), 0u);
  EXPECT_EQ(VLXLangGroupEncBasicIdx(9999), 0u);
}

// A null pointer becomes "<null>" so that it never compares equal to an empty list; the lookups
// below depend on telling the two apart.
std::string bytes(const uint8_t* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : "<null>"; }

// The third argument picks the list: 0 gives the small letters and any other value gives the
// capitals, as the 7 row shows. Comparing raw pointers proves that two encodings share one stored
// list, not just equal contents.
TEST(LangGroups, SampleLookups) {
  EXPECT_EQ(bytes(VLXLangGroupEncSample(3, 11, 1)), "\x80\x85\x86");
  EXPECT_EQ(bytes(VLXLangGroupEncSample(3, 11, 0)), "\x8A\x9A\x9F\xA7");
  // Any list other than 0 is the capitals.
  EXPECT_EQ(bytes(VLXLangGroupEncSample(3, 11, 7)), "\x80\x85\x86");
  // ISO and Windows share one pair of lists in the Western groups.
  EXPECT_EQ(VLXLangGroupEncSample(4, 9, 0), VLXLangGroupEncSample(4, 10, 0));
  // Mac Cyrillic and DOS share their capitals.
  EXPECT_EQ(VLXLangGroupEncSample(6, 34, 1), VLXLangGroupEncSample(6, 36, 1));
  // These pairs have a list, but it is empty.
  EXPECT_EQ(bytes(VLXLangGroupEncSample(0, 1, 0)), "");
  EXPECT_EQ(bytes(VLXLangGroupEncSample(256 + 33, 33, 0)), "");
  EXPECT_EQ(bytes(VLXLangGroupEncSample(256 + 33, 17, 1)), "");
  // Null when the encoding is not among the group's candidates or the group is undefined. For
  // example, CE's candidates do not include 9, and Cyrillic's do not include 10.
  EXPECT_EQ(VLXLangGroupEncSample(1, 9, 0), nullptr);
  EXPECT_EQ(VLXLangGroupEncSample(6, 10, 0), nullptr);
  EXPECT_EQ(VLXLangGroupEncSample(0, 10, 0), nullptr);
  EXPECT_EQ(VLXLangGroupEncSample(7, 10, 0), nullptr);
  EXPECT_EQ(VLXLangGroupEncSample(-1, 10, 0), nullptr);
  EXPECT_EQ(VLXLangGroupEncSample(512, 10, 0), nullptr);
}

// The byte lists are the group's letters written in each encoding: encode the
// letters with ICU and compare the sets.
std::set<uint8_t> encodeLetters(const char* icuName, const std::u16string& letters) {
  std::set<uint8_t> out;
  UErrorCode status = U_ZERO_ERROR;
  // When the converter cannot open, the expectation fails and an empty set is returned, so the
  // comparison with the listed bytes fails as well.
  UConverter* conv = ucnv_open(icuName, &status);
  EXPECT_TRUE(conv != nullptr) << icuName << " " << u_errorName(status);
  if (!conv) return out;
  for (char16_t ch : letters) {
    char buf[8];
    // The status is reset before each call because ICU functions return at once when handed a
    // failure status left from an earlier letter.
    status = U_ZERO_ERROR;
    // Each UTF-16 unit is converted alone; every letter here is a single unit. A letter that is
    // missing from the encoding or needs more than one byte fails the expectation and adds no
    // byte.
    int32_t n = ucnv_fromUChars(conv, buf, sizeof buf, reinterpret_cast<const UChar*>(&ch), 1,
                                &status);
    EXPECT_TRUE(U_SUCCESS(status) && n == 1) << icuName << " U+" << std::hex << int(ch);
    if (n == 1) out.insert(static_cast<uint8_t>(buf[0]));
  }
  ucnv_close(conv);
  return out;
}

// Reads bytes up to the terminating zero, and a null list yields an empty set. Because a set drops
// repeats, a size smaller than the length reveals a byte listed twice.
std::set<uint8_t> listSet(const uint8_t* s) {
  std::set<uint8_t> out;
  size_t n = 0;
  for (; s && s[n]; ++n) out.insert(s[n]);
  EXPECT_EQ(out.size(), n) << "a byte listed twice";
  return out;
}

TEST(LangGroups, ByteListsAreTheLettersInEachEncoding) {
  struct Letters {
    VLXLangGroup group;
    std::u16string small, capitals;
  };
  const Letters groups[] = {
      {VLXLangGroupCE, u"áčďéíňóšťúýžřěůäôŕĺľ", u"ÁČĎÉÍŇÓŠŤÚÝŽŘĚŮÄÔŔĹĽ"},
      {VLXLangGroupNordic, u"åäæöø", u"ÅÄÆÖØ"},
      {VLXLangGroupGerman, u"äöüß", u"ÄÖÜ"},
      {VLXLangGroupFrench, u"àâçèéê", u"ÀÂÇÈÉÊ"},
      {VLXLangGroupSpanishPortuguese, u"áãçéêíñóôõúü", u"ÁÃÇÉÊÍÑÓÔÕÚÜ"},
      {VLXLangGroupCyrillic, u"оеинатрсвлмкдпуяыьгз", u"ОЕИНАТРСВЛМКДПУЯЫЬГЗ"},
  };
  const std::pair<VLXEnc, const char*> icuNames[] = {
      {kEncISOW, "ISO-8859-1"},     {VLXEncWinWestern, "windows-1252"},   {VLXEncMacWestern, "macintosh"},
      {kEncISOCE, "ISO-8859-2"},    {kEncWinCE, "windows-1250"},   {kEncMacCE, "x-mac-ce"},
      {kEncISOCy, "ISO-8859-5"},    {kEncWinCy, "windows-1251"},   {kEncMacCy, "x-mac-cyrillic"},
      {kEncDOSCy, "ibm-866"},       {kEncKOIR, "KOI8-R"},
  };
  for (const auto& g : groups) {
    // Walks the computer-side candidate list of each group, so every candidate's two byte lists
    // are checked against ICU.
    for (uint32_t i = 0; i < VLXLangGroupEncCount(g.group, VLXPlatformComputer); ++i) {
      VLXEnc enc = VLXLangGroupEnc(g.group, VLXPlatformComputer, i);
      const char* icuName = nullptr;
      for (const auto& [id, name] : icuNames) {
        if (id == enc) icuName = name;
      }
      // Every candidate must have a row in icuNames, so adding an encoding to a group also needs a
      // name here.
      ASSERT_NE(icuName, nullptr);
      std::u16string small = g.small, capitals = g.capitals;
      // Group 1 with encoding 10 is Windows Western among the CE candidates. Its lists hold only
      // the six accented vowels Western text shares with Czech, not the full CE alphabet.
      if (g.group == 1 && enc == 10) {
        // Western carries only the letters Western text shares with Czech.
        small = u"áéíóúý";
        capitals = u"ÁÉÍÓÚÝ";
      }
      SCOPED_TRACE("group " + std::to_string(g.group) + " encoding " + std::to_string(enc));
      EXPECT_EQ(listSet(VLXLangGroupEncSample(g.group, enc, 0)), encodeLetters(icuName, small));
      EXPECT_EQ(listSet(VLXLangGroupEncSample(g.group, enc, 1)),
                encodeLetters(icuName, capitals));
    }
  }
}

// Reads the internal tables directly. The second entry of each group's row in langGroupEncs serves
// as its count of used slots, and every group is scanned across all kLangGroupSlots slots.
TEST(LangGroups, RegionListsMatchTheFunctions) {
  // Slots past a group's count stay empty; slots within it hold both lists.
  for (int32_t g = 0; g < vlx::kLangGroupCount; ++g) {
    const int32_t* list = vlx::langGroupEncs[g];
    for (int32_t slot = 0; slot < vlx::kLangGroupSlots; ++slot) {
      bool used = slot < list[1];
      // Both lists must be non-null exactly when the slot is in use. A filled slot past the count,
      // or a missing list within it, fails here.
      EXPECT_EQ(vlx::langGroupEncSamples[g][slot][0] != nullptr, used) << g << "/" << slot;
      EXPECT_EQ(vlx::langGroupEncSamples[g][slot][1] != nullptr, used) << g << "/" << slot;
    }
  }
}

}  // namespace
