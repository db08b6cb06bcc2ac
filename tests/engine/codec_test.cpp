// The record codec: the compressor's exact output (against the exhaustive
// search) and the expander's handling of short and damaged records.
#include <gtest/gtest.h>

#include <filesystem>

#include <random>
#include <string>
#include <vector>

#include "db_image.h"
#include "engine/codec.h"
#include "engine/codec_internal.h"
#include "engine/errors.h"
#include "tests/support/compress_oracle.h"
#include "tests/support/prose.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes compress(const Bytes& in) {
  Bytes out(in.size() + (in.size() + 7) / 8 + 8, 0xEE);
  uint32_t n = docCompressRecord(in.data(), out.data(), static_cast<uint32_t>(in.size()));
  EXPECT_LE(n, in.size() + (in.size() + 7) / 8);
  out.resize(n);
  return out;
}

Bytes expand(const Bytes& in) {
  Bytes out(4096);
  out.resize(docExpandRecord(in.data(), out.data(), static_cast<uint32_t>(in.size())));
  return out;
}

// Compares the fast compressor with the exhaustive one and checks the round trip.
void expectSameAsOracle(const Bytes& in) {
  Bytes fast = compress(in);
  Bytes oracle = vlx::test::exhaustiveCompress(in.data(), static_cast<uint32_t>(in.size()));
  ASSERT_EQ(fast, oracle);
  ASSERT_EQ(expand(fast), in);
}

struct Example {
  Bytes input;
  Bytes output;
};

TEST(Codec, CompressesTheDocumentedExamplesAndEdgeCases) {
  const std::vector<Example> examples = {
      {bytesOf("abc"), {0x61, 0x62, 0x63}},
      {bytesOf("abcabcabc"), {0x61, 0x62, 0x63, 0x80, 0x18, 0x80, 0x18}},
      {bytesOf("aaaaaaa"), {0x61, 0x61, 0x61, 0x80, 0x18, 0x61}},
      {bytesOf("a b"), {0x61, 0xE2}},
      {bytesOf("x Hello"), {0x78, 0xC8, 0x65, 0x6C, 0x6C, 0x6F}},
      {{0xE9, 0x20, 0x61}, {0x01, 0xE9, 0xE1}},
      // 0x00 never stands alone: it opens a run.
      {{0x00}, {0x01, 0x00}},
      {{0x41, 0x08, 0x42}, {0x41, 0x02, 0x08, 0x42}},
      // Plain ASCII joins an open run.
      {{0xE9, 0x61, 0x62}, {0x03, 0xE9, 0x61, 0x62}},
      // The eighth byte closes the run, so a space there never pairs.
      {{0xE9, 'a', 'b', 'c', 'd', 'e', 'f', ' ', 'x'},
       {0x08, 0xE9, 'a', 'b', 'c', 'd', 'e', 'f', ' ', 'x'}},
      // A space pair may follow a space pair's letter; a space before a
      // non-letter stays as it is.
      {bytesOf(" A B1"), {0xC1, 0xC2, 0x31}},
      // A match is never longer than its distance: "abcab" repeats at distance 3 only for 3 bytes.
      {bytesOf("abcabcab"), {0x61, 0x62, 0x63, 0x80, 0x18, 0x61, 0x62}},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(compress(e.input), e.output) << std::string(e.input.begin(), e.input.end());
    EXPECT_EQ(vlx::test::exhaustiveCompress(e.input.data(), static_cast<uint32_t>(e.input.size())),
              e.output);
    EXPECT_EQ(expand(e.output), e.input);
  }
}

TEST(Codec, HighBytesWithoutRepeatsTakeOneCountBytePerEight) {
  Bytes in;
  for (int i = 0; i < 4096; ++i) in.push_back(static_cast<uint8_t>(0x80 + (i * 7 + i / 128) % 128));
  // Pairs of high bytes never repeat as a three-byte sequence in this pattern
  // only by chance, so check with the oracle and the size bound together.
  expectSameAsOracle(in);
  Bytes distinct;
  for (int i = 0; i < 100; ++i) distinct.push_back(static_cast<uint8_t>(0x80 + i));
  EXPECT_EQ(compress(distinct).size(), 100u + 13u);
}

TEST(Codec, FastCompressorEqualsExhaustiveSearchOnProse) {
  // Prose from the repository's fixtures (Czech with CR LF and with LF line
  // ends) and generated English sentences.
  const std::filesystem::path data(VELLIX_TEST_DATA_DIR);
  std::vector<Bytes> texts = {vlx::test::readFile(data / "story-cp1250.txt"),
                              vlx::test::readFile(data / "other-b-text.txt")};
  std::string english = vlx::test::generatedProse(8 * 4096);
  texts.emplace_back(english.begin(), english.end());
  for (const Bytes& prose : texts) {
    ASSERT_GT(prose.size(), 4096u);
    for (size_t at = 0; at + 4096 <= prose.size(); at += 4096)
      expectSameAsOracle(Bytes(prose.begin() + at, prose.begin() + at + 4096));
    expectSameAsOracle(Bytes(prose.begin(), prose.begin() + 1000));
  }
}

TEST(Codec, FastCompressorEqualsExhaustiveSearchOnRandomAndRepetitiveData) {
  std::mt19937 rng(42);
  auto randomRecord = [&](uint32_t size, uint32_t alphabet, uint8_t base) {
    Bytes b(size);
    for (auto& c : b) c = static_cast<uint8_t>(base + rng() % alphabet);
    return b;
  };
  for (int i = 0; i < 4; ++i) expectSameAsOracle(randomRecord(4096, 256, 0));
  // Small alphabets give many equally long candidates: the nearest must win.
  for (uint32_t alphabet : {2u, 3u, 4u, 8u}) expectSameAsOracle(randomRecord(4096, alphabet, 'a'));
  expectSameAsOracle(randomRecord(4096, 4, 0x1E));  // spaces, letters' neighbours
  expectSameAsOracle(randomRecord(4096, 3, 0x06));  // run openers among plain bytes
  for (uint32_t size = 1; size <= 40; ++size) expectSameAsOracle(randomRecord(size, 3, 'a'));

  // Periods shorter than the longest match, and matches at the window's edge.
  for (uint32_t period : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 2046u, 2047u, 2048u}) {
    Bytes b(4096);
    Bytes unit = randomRecord(period, 256, 0);
    for (size_t i = 0; i < b.size(); ++i) b[i] = unit[i % period];
    expectSameAsOracle(b);
  }
  Bytes spaced;
  while (spaced.size() < 4096) {
    Bytes word = randomRecord(1 + rng() % 6, 26, 'a');
    spaced.insert(spaced.end(), word.begin(), word.end());
    spaced.push_back(rng() % 5 == 0 ? 0xE9 : ' ');
  }
  spaced.resize(4096);
  expectSameAsOracle(spaced);
}

TEST(Codec, ExpandsLongBackReferencesAndShortRecords) {
  struct Case {
    Bytes record;
    std::string text;
  };
  const std::vector<Case> cases = {
      // Lengths 8 to 10, which other writers use: distance 3, length 10.
      {{'a', 'b', 'c', 0x80, 0x1F}, "abcabcabcabca"},
      {{'a', 'b', 0x80, 0x17}, "abababababab"},  // distance 2, length 10
      // A run cut short by the end of the record, a back-reference byte at the end.
      {{'x', 0x05, 'a', 'b'}, "xab"},
      {{'a', 'b', 'c', 0x80}, "abc"},
      {{0x00, 0xC1}, std::string("\0 A", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.record), bytesOf(c.text));
}

TEST(Codec, DamagedRecordsAreReportedAndStayInTheirBuffer) {
  struct Case {
    Bytes record;
    uint32_t capacity;
    uint32_t writtenBeforeDamage;
  };
  const std::vector<Case> cases = {
      {{'a', 'b', 0x80, 0x18}, 64, 2},          // distance 3 with 2 bytes out
      {{'a', 'b', 'c', 0x80, 0x00}, 64, 3},     // distance 0
      {{'a', 'b', 'c', 0x80, 0x1F}, 8, 3},      // ten bytes do not fit
      {{0x04, 1, 2, 3, 4}, 3, 3},               // nor does the run: what fits is written
      {{'a', 'b', 0xC1}, 3, 2},                 // nor the space pair
  };
  for (const Case& c : cases) {
    Bytes out(c.capacity + 16, 0xEE);
    uint32_t written = 99;
    EXPECT_EQ(vlx::expandRecordChecked(c.record.data(), static_cast<uint32_t>(c.record.size()),
                                       out.data(), c.capacity, &written),
              VLXErrDamaged);
    EXPECT_EQ(written, c.writtenBeforeDamage);
    for (size_t i = c.capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
  }
  // Unchecked: 500 copies of a ten-byte back-reference stop at 4096 bytes.
  Bytes flood = {'a', 'b', 'c'};
  for (int i = 0; i < 500; ++i) flood.insert(flood.end(), {0x80, 0x1F});
  Bytes out(4096 + 16, 0xEE);
  EXPECT_LE(docExpandRecord(flood.data(), out.data(), static_cast<uint32_t>(flood.size())), 4096u);
  for (size_t i = 4096; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE);
}

}  // namespace
