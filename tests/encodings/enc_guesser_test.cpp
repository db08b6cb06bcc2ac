// The encoding guesser: results and probability indexes on small samples that
// each exercise one rule (ties, UTF-8, stripped bytes, unclaimed bytes).
#include "encodings/enc_guesser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/encoding_ids.h"

namespace {

using namespace vlx::testing;

std::vector<uint8_t> repeat(std::vector<uint8_t> head, uint8_t byte, size_t times) {
  head.insert(head.end(), times, byte);
  return head;
}

struct GuessCase {
  const char* name;
  VLXLangGroup group;
  VLXPlatform platform;
  std::vector<uint8_t> sample;
  uint32_t stripped;
  VLXEnc enc;
  int32_t prob;
};

TEST(EncGuesser, Guesses) {
  const GuessCase cases[] = {
      {"empty sample", VLXLangGroupCE, VLXPlatformComputer, {}, 0, VLXEncASCII, 100},
      {"empty sample without candidates", VLXLangGroupGeneric, VLXPlatformPalm, {}, 0, VLXEncASCII, 100},
      {"no candidates", VLXLangGroupGeneric, VLXPlatformPalm, {'a', 0xE9}, 0, VLXEncCannotGuess, 0},
      {"undefined group", 7, VLXPlatformComputer, {0xE9}, 0, VLXEncCannotGuess, 0},
      {"only Windows-1250 knows s caron", VLXLangGroupCE, VLXPlatformPalm, {0x9A}, 0, kEncWinCE, 100},
      {"stripped bytes shrink the index", VLXLangGroupCE, VLXPlatformPalm, {0x9A}, 99, kEncWinCE, 10},
      {"tie goes to the earlier candidate", VLXLangGroupCE, VLXPlatformComputer, {0xE1}, 0, VLXEncWinWestern, 100},
      {"ISO before Windows in Western groups", VLXLangGroupNordic, VLXPlatformComputer, {0xE4, 0xE5}, 0, kEncISOW, 100},
      {"Mac Roman umlauts", VLXLangGroupGerman, VLXPlatformComputer, {'a', 0x8A, 0x9A, 0x9F}, 0, VLXEncMacWestern, 100},
      {"UTF-8 a acute", VLXLangGroupCE, VLXPlatformComputer, {0xC3, 0xA1}, 0, VLXEncUTF8, 100},
      {"unclaimed byte, several candidates", VLXLangGroupNordic, VLXPlatformComputer, {0xA9}, 0, VLXEncCannotGuess, 0},
      {"unclaimed byte, one candidate", VLXLangGroupNordic, VLXPlatformPalm, {0xA9}, 0, VLXEncWinWestern, 100},
      {"plain ASCII", VLXLangGroupCE, VLXPlatformComputer, {'a', 'b', 'c'}, 0, VLXEncASCII, 100},
      {"plain ASCII, single encoding group", singleEncGroup(kEncWinCE), VLXPlatformComputer, {'a', 'b'}, 0, kEncWinCE, 100},
      {"high bytes, single encoding group", singleEncGroup(kEncWinCE), VLXPlatformComputer, {0x9A, 0xE8}, 0, kEncWinCE, 100},
      {"single encoding group on the handheld", singleEncGroup(kEncWinCE), VLXPlatformPalm, {0x9A}, 0, VLXEncCannotGuess, 0},
      {"UTF-16 byte order mark", VLXLangGroupCE, VLXPlatformComputer, {0xFE, 0xFF, 0, 'a'}, 0, VLXEncUTF16, 100},
      {"no byte order mark on the handheld", VLXLangGroupNordic, VLXPlatformPalm, {0xFE, 0xFF}, 0, VLXEncWinWestern, 100},
      {"little-endian mark is scored", VLXLangGroupGerman, VLXPlatformComputer, {0xFF, 0xFE}, 0, VLXEncCannotGuess, 0},
      {"a lone FE is no mark", VLXLangGroupGerman, VLXPlatformComputer, {0xFE}, 0, VLXEncCannotGuess, 0},
      // Windows-1250 s caron once, ISO-8859-2 capital S caron (copyright sign
      // in 1250) twenty times: 17 wins 100 to 20, penalised 20 x 90.
      {"penalty of bytes other candidates claim", VLXLangGroupCE, VLXPlatformComputer, repeat({0x9A}, 0xA9, 20), 0, kEncWinCE, 52},
      // U = 90 from C3 A4; 90 capitals U-umlaut give Windows 90: the candidate
      // wins the tie with UTF-8.
      {"candidate wins a tie with UTF-8", VLXLangGroupGerman, VLXPlatformPalm, repeat({0xC3, 0xA4}, 0xDC, 90), 0, VLXEncWinWestern, 100},
      // One capital fewer: UTF-8 wins, penalised by every other high byte
      // (A4 and 89 x DC): 90 x 1000 / (90 + 8100).
      {"UTF-8 wins over a lower score", VLXLangGroupGerman, VLXPlatformPalm, repeat({0xC3, 0xA4}, 0xDC, 89), 0, VLXEncUTF8, 10},
      {"lead byte followed by ASCII", VLXLangGroupCE, VLXPlatformComputer, {0xC3, 'a'}, 0, VLXEncCannotGuess, 0},
      // The Cyrillic candidates: only KOI8-R reads these as small letters.
      {"KOI8-R", VLXLangGroupCyrillic, VLXPlatformComputer, {0xCF, 0xC5, 0xC9, 0xCE, 0xC1}, 0, kEncKOIR, 100},
      {"Windows-1251", VLXLangGroupCyrillic, VLXPlatformPalm, {0xEE, 0xE5, 0xE8, 0xED, 0xE0, 0xFF}, 0, kEncWinCy, 100},
  };
  for (const auto& c : cases) {
    auto guesser = EncGuesser::initWithLangGroup(c.group, c.platform);
    ASSERT_TRUE(guesser) << c.name;
    int32_t prob = -1;
    EXPECT_EQ(guesser->encodingOfString(c.sample.data(), static_cast<uint32_t>(c.sample.size()),
                                        c.stripped, &prob),
              c.enc)
        << c.name;
    EXPECT_EQ(prob, c.prob) << c.name;
  }
}

TEST(EncGuesser, LeadByteAtTheEndIsCountedButAddsNothing) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformPalm);
  ASSERT_TRUE(guesser);
  // C5 is a capital of 16, 17 and 18: counted in the histogram even as the
  // sample's last byte, while it adds nothing to the UTF-8 sums.
  const uint8_t sample[] = {0x9A, 0xC5};
  int32_t prob = -1;
  EXPECT_EQ(guesser->encodingOfString(sample, 2, 0, &prob), 17);
  EXPECT_EQ(prob, 100);
  EXPECT_EQ(guesser->scoreAt(2), 101);
  EXPECT_EQ(guesser->scoreAt(1), 1);
}

TEST(EncGuesser, ProbabilityIndexWithHugeStrippedCounts) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformPalm);
  ASSERT_TRUE(guesser);
  const uint8_t sample[] = {0x9A, 0x9A};
  // L + A would wrap to 0 or 1 in 32 bits (a division by zero, or F = 2000
  // and a certain-looking 100); the index must instead reflect a sample lost
  // in a sea of stripped bytes.
  for (uint32_t stripped : {UINT32_MAX, UINT32_MAX - 1, UINT32_MAX - 2, 400000000u}) {
    int32_t prob = -1;
    EXPECT_EQ(guesser->encodingOfString(sample, 2, stripped, &prob), 17);
    EXPECT_EQ(prob, 0) << stripped;
  }
  // Small stripped counts: F = 1000 * 2 / (2 + A).
  int32_t prob = -1;
  guesser->encodingOfString(sample, 2, 198, &prob);
  EXPECT_EQ(prob, 10);
  guesser->encodingOfString(sample, 2, 1998, &prob);
  EXPECT_EQ(prob, 1);
}

TEST(EncGuesser, FullSizeSampleStaysExact) {
  // 1024 bytes of the heaviest letter: S * F = 1024 * 100 * 1000 fits 32 bits.
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  std::vector<uint8_t> sample(1024, 0x9A);
  int32_t prob = -1;
  EXPECT_EQ(guesser->encodingOfString(sample.data(), 1024, 1024 * 9, &prob), 17);
  EXPECT_EQ(prob, 100);  // F = 100, no penalty: P = S x 100 / S capped
  EXPECT_EQ(guesser->scoreAt(2), 102400);
  sample.assign(1024, 0xA9);
  sample[0] = 0x9A;
  // 17: 100, 16: 1023, so 16 wins, penalised by the one 9A.
  EXPECT_EQ(guesser->encodingOfString(sample.data(), 1024, 0, &prob), 16);
  EXPECT_EQ(prob, 100);
}

TEST(EncGuesser, NullIndexAndRepeatedCalls) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  const uint8_t cp1250[] = {0x9A, 0x9D};
  const uint8_t iso[] = {0xB9, 0xBB};
  // Every call starts from zero: no score carries over.
  EXPECT_EQ(guesser->encodingOfString(cp1250, 2, 0, nullptr), 17);
  EXPECT_EQ(guesser->encodingOfString(iso, 2, 0, nullptr), 16);
  EXPECT_EQ(guesser->scoreAt(2), 0);
  EXPECT_EQ(guesser->encodingOfString(nullptr, 0, 5, nullptr), 8);
}

TEST(EncGuesser, WeightsAndCandidates) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupNordic, VLXPlatformComputer);
  ASSERT_TRUE(guesser);
  ASSERT_EQ(guesser->encCount(), 3u);
  EXPECT_EQ(guesser->encAt(0), 9);
  EXPECT_EQ(guesser->encAt(1), 11);
  EXPECT_EQ(guesser->encAt(2), 10);
  EXPECT_EQ(guesser->weightAt(0, 0xE5), 100);
  EXPECT_EQ(guesser->weightAt(0, 0xC5), 1);
  EXPECT_EQ(guesser->weightAt(1, 0xE5), 0);
  EXPECT_EQ(guesser->weightAt(1, 0x8C), 100);
  auto palm = EncGuesser::initWithLangGroup(VLXLangGroupNordic, VLXPlatformPalm);
  ASSERT_TRUE(palm);
  ASSERT_EQ(palm->encCount(), 1u);
  EXPECT_EQ(palm->encAt(0), 10);
  EXPECT_EQ(palm->weightAt(0, 0xE5), 100);
}

}  // namespace
