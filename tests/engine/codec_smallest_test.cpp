// The smallest compression: its size is the least any token sequence of the
// record grammar reaches (against a search that tries every token at every
// position, every distance included), and what it writes expands to the
// input, in the library's expander and in one written here from the grammar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db_image.h"
#include "engine/codec.h"
#include "tests/support/prose.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

uint32_t bound(size_t n) { return static_cast<uint32_t>(n + (n + 7) / 8); }

Bytes smallest(const Bytes& in) {
  Bytes out(bound(in.size()) + 16, 0xEE);
  const uint32_t n = docCompressRecordSmallest(in.data(), out.data(), static_cast<uint32_t>(in.size()));
  EXPECT_LE(n, bound(in.size()));
  for (size_t i = bound(in.size()); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);
  out.resize(n);
  return out;
}

Bytes described(const Bytes& in) {
  Bytes out(bound(in.size()) + 16);
  out.resize(docCompressRecord(in.data(), out.data(), static_cast<uint32_t>(in.size())));
  return out;
}

Bytes expand(const Bytes& in) {
  Bytes out(4096);
  out.resize(docExpandRecord(in.data(), out.data(), static_cast<uint32_t>(in.size())));
  return out;
}

// The grammar read strictly, token by token: a byte 0x00 or 0x09 to 0x7F is
// itself; 0x01 to 0x08 is a count n followed by n bytes taken as they are;
// 0x80 to 0xBF and the next byte are a big-endian value v that copies
// (v & 7) + 3 bytes, one at a time, from (v >> 3) & 0x7FF bytes before the
// end of the output; 0xC0 to 0xFF is a space and the byte XOR 0x80. Nothing
// for a token cut short, a distance 0 or one reaching before the output.
std::optional<Bytes> expandByTheGrammar(const Bytes& record) {
  Bytes out;
  for (size_t i = 0; i < record.size();) {
    const uint8_t c = record[i++];
    if (c >= 0x01 && c <= 0x08) {
      if (record.size() - i < c) return std::nullopt;
      out.insert(out.end(), record.begin() + static_cast<long>(i), record.begin() + static_cast<long>(i + c));
      i += c;
    } else if (c <= 0x7F) {
      out.push_back(c);
    } else if (c >= 0xC0) {
      out.push_back(' ');
      out.push_back(c ^ 0x80);
    } else {
      if (i == record.size()) return std::nullopt;
      const unsigned v = (unsigned{c} << 8) | record[i++];
      const size_t distance = (v >> 3) & 0x7FF;
      const size_t length = (v & 7) + 3;
      if (distance == 0 || distance > out.size()) return std::nullopt;
      for (size_t k = 0; k < length; ++k) out.push_back(out[out.size() - distance]);
    }
  }
  return out;
}

// The fewest bytes of any token sequence that expands to `text`: every token
// is tried at every position (the byte itself, a space pair, literal runs of
// 1 to 8 bytes, back-references of every length 3 to 10 at every distance 1
// to 2047 that reproduces the text when copied byte by byte). What follows a
// position depends only on the text before it, so each position's fewest
// bytes are found once, from the end.
uint32_t leastPossible(const Bytes& text) {
  const size_t n = text.size();
  std::vector<uint32_t> least(n + 1, 0);
  for (size_t p = n; p-- > 0;) {
    uint32_t best = UINT32_MAX;
    const uint8_t c = text[p];
    if (c == 0x00 || (c >= 0x09 && c <= 0x7F)) best = std::min(best, 1 + least[p + 1]);
    if (c == ' ' && p + 1 < n && text[p + 1] >= 0x40 && text[p + 1] <= 0x7F)
      best = std::min(best, 1 + least[p + 2]);
    for (size_t k = 1; k <= 8 && p + k <= n; ++k)
      best = std::min(best, static_cast<uint32_t>(1 + k) + least[p + k]);
    for (size_t distance = 1; distance <= std::min<size_t>(2047, p); ++distance) {
      // Copy byte by byte into what the output would be, for as long as it
      // gives the text.
      Bytes out(text.begin(), text.begin() + static_cast<long>(p));
      for (size_t length = 1; length <= 10 && p + length <= n; ++length) {
        out.push_back(out[out.size() - distance]);
        if (out.back() != text[p + length - 1]) break;
        if (length >= 3) best = std::min(best, 2 + least[p + length]);
      }
    }
    least[p] = best;
  }
  return least[0];
}

// A cheaper form of the same search for whole records: the copy at distance
// d gives the text exactly when each byte equals the one d before it.
uint32_t leastPossibleFast(const Bytes& text) {
  const size_t n = text.size();
  std::vector<uint32_t> least(n + 1, 0);
  for (size_t p = n; p-- > 0;) {
    uint32_t best = UINT32_MAX;
    const uint8_t c = text[p];
    if (c == 0x00 || (c >= 0x09 && c <= 0x7F)) best = std::min(best, 1 + least[p + 1]);
    if (c == ' ' && p + 1 < n && text[p + 1] >= 0x40 && text[p + 1] <= 0x7F)
      best = std::min(best, 1 + least[p + 2]);
    for (size_t k = 1; k <= 8 && p + k <= n; ++k)
      best = std::min(best, static_cast<uint32_t>(1 + k) + least[p + k]);
    for (size_t distance = 1; distance <= std::min<size_t>(2047, p); ++distance)
      for (size_t length = 1; length <= 10 && p + length <= n; ++length) {
        if (text[p + length - 1] != text[p + length - 1 - distance]) break;
        if (length >= 3) best = std::min(best, 2 + least[p + length]);
      }
    least[p] = best;
  }
  return least[0];
}

// The smallest compression of `in` is as small as can be, no larger than the
// described compressor's, and expands to `in` in both expanders.
void expectLeastAndExact(const Bytes& in, bool viaCopies = false) {
  const Bytes packed = smallest(in);
  const uint32_t least = viaCopies ? leastPossible(in) : leastPossibleFast(in);
  ASSERT_EQ(packed.size(), least) << "a record of " << in.size() << " bytes";
  ASSERT_LE(packed.size(), described(in).size());
  ASSERT_EQ(expand(packed), in);
  const std::optional<Bytes> independent = expandByTheGrammar(packed);
  ASSERT_TRUE(independent.has_value());
  ASSERT_EQ(*independent, in);
}

TEST(SmallestCodec, UsesWhatTheGrammarAllowsBeyondTheDescribedCompressor) {
  struct Case {
    Bytes input;
    size_t size;  // the fewest bytes
  };
  const std::vector<Case> cases = {
      {bytesOf("aaaaaaaaaaa"), 3},            // 'a' and ten bytes at distance 1
      {bytesOf("abababababab"), 4},            // two bytes and ten at distance 2
      {bytesOf("abcdefghij-abcdefghij"), 13},  // a ten-byte match
      {{0x00, 0x00}, 2},                       // 0x00 stands for itself
      {{0xE9, 0x20, 0x61}, 3},
      {bytesOf("x Hello"), 6},
      {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}, 11},
      {bytesOf("a"), 1},
  };
  for (const Case& c : cases) {
    const Bytes packed = smallest(c.input);
    EXPECT_EQ(packed.size(), c.size) << std::string(c.input.begin(), c.input.end());
    EXPECT_EQ(expand(packed), c.input);
    EXPECT_EQ(expandByTheGrammar(packed), c.input);
  }
  // Seven a: the described compressor needs 6 bytes (distance 3 at least).
  EXPECT_EQ(smallest(bytesOf("aaaaaaa")).size(), 3u);
  EXPECT_EQ(described(bytesOf("aaaaaaa")).size(), 6u);
}

TEST(SmallestCodec, IsTheLeastOfEveryShortInput) {
  // Every input of up to five bytes over an alphabet of plain, space, letter,
  // NUL, run-count and high bytes.
  const uint8_t alphabet[] = {'a', ' ', 'A', 0x00, 0x05, 0xE9};
  for (size_t length = 1; length <= 5; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= sizeof alphabet;
    for (size_t code = 0; code < count; ++code) {
      Bytes in;
      for (size_t c = code, i = 0; i < length; ++i, c /= sizeof alphabet)
        in.push_back(alphabet[c % sizeof alphabet]);
      expectLeastAndExact(in, true);
    }
  }
}

TEST(SmallestCodec, IsTheLeastOfRandomRecords) {
  std::mt19937 rng(20);
  auto randomRecord = [&](size_t size, uint32_t alphabet, uint8_t base) {
    Bytes b(size);
    for (auto& c : b) c = static_cast<uint8_t>(base + rng() % alphabet);
    return b;
  };
  // Short records, checked against the search that copies byte by byte.
  for (int i = 0; i < 200; ++i) {
    const size_t size = 1 + rng() % 120;
    const uint32_t alphabet = 1 + rng() % 6;
    const uint8_t bases[] = {'a', 0x1E, 0x3E, 0x00, 0x06, 0x7E, 0xBE};
    expectLeastAndExact(randomRecord(size, alphabet, bases[rng() % std::size(bases)]), true);
  }
  // Whole records.
  expectLeastAndExact(randomRecord(4096, 256, 0));
  for (uint32_t alphabet : {2u, 3u, 4u, 8u, 26u}) expectLeastAndExact(randomRecord(4096, alphabet, 'a'));
  expectLeastAndExact(randomRecord(4096, 4, 0x1E));
  expectLeastAndExact(randomRecord(4096, 3, 0x06));
  // Periods below, at and beyond the longest match and the window.
  for (size_t period : {1u, 2u, 3u, 9u, 10u, 11u, 2046u, 2047u, 2048u}) {
    Bytes b(4096);
    const Bytes unit = randomRecord(period, 256, 0);
    for (size_t i = 0; i < b.size(); ++i) b[i] = unit[i % period];
    expectLeastAndExact(b);
  }
  Bytes spaced;
  while (spaced.size() < 4096) {
    const Bytes word = randomRecord(1 + rng() % 6, 26, 'a');
    spaced.insert(spaced.end(), word.begin(), word.end());
    spaced.push_back(rng() % 5 == 0 ? 0xE9 : ' ');
  }
  spaced.resize(4096);
  expectLeastAndExact(spaced);
}

TEST(SmallestCodec, IsTheLeastOfProseAndTheFuzzSeeds) {
  const std::filesystem::path data(VELLIX_TEST_DATA_DIR);
  std::vector<Bytes> texts = {vlx::test::readFile(data / "story-cp1250.txt"),
                              vlx::test::readFile(data / "other-b-text.txt")};
  const std::string english = vlx::test::englishProse(3 * 4096);
  texts.emplace_back(english.begin(), english.end());
  const std::filesystem::path seeds = data / ".." / ".." / "fuzz" / "seeds" / "codec_roundtrip";
  size_t seedCount = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    texts.push_back(vlx::test::readFile(entry.path()));
    ++seedCount;
  }
  ASSERT_GT(seedCount, 0u);
  for (const Bytes& text : texts)
    for (size_t at = 0; at < text.size(); at += 4096)
      expectLeastAndExact(Bytes(text.begin() + static_cast<long>(at),
                                text.begin() + static_cast<long>(std::min(text.size(), at + 4096))));
}

}  // namespace
