// The library used from several threads at once, each on its own objects:
// every thread writes and reads databases through its own conversion tables
// (ICU converters, byte tables and Unicode conversions) and guesser, and must
// get what one thread alone gets.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "conversion_helpers.h"
#include "encodings/enc_guesser.h"
#include "encodings/registry.h"
#include "engine/sampling.h"

namespace {

using namespace vlx::test;

struct Outcome {
  Bytes database;
  Bytes text;
  std::u16string string;
  VLXEnc guess = 0;
  std::string shortName;
  bool operator==(const Outcome&) const = default;
};

// Text in `source` to a compressed database in `target`, sampled, guessed,
// read back as text in `source` and as a string.
Outcome roundTrip(const Bytes& text, VLXEnc source, VLXEnc target) {
  Outcome o;
  auto toDb = tableFor(source, target);
  auto back = tableFor(target, source);
  if (!toDb || !back) return o;
  if (convertText(text, VLXTypeDatabase, toDb.get(), true, &o.database) != 0) return o;
  // The dates differ between runs; the rest must not.
  std::fill(o.database.begin() + 36, o.database.begin() + 44, 0);

  FILE* f = streamOf(o.database);
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  uint8_t sample[1024];
  uint32_t length = sizeof sample, chars = 0;
  if (docHeaders(f, &dbHeader, &docHeader) == 0 &&
      docSample(f, &dbHeader, &docHeader, sample, &length, &chars) == 0) {
    auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformPalm);
    if (guesser) o.guess = guesser->encodingOfString(sample, length, chars, nullptr);
  }
  std::fclose(f);
  o.text = convertPdb(o.database, VLXTypeText, back.get()).out;
  o.string = convertPdb(o.database, VLXTypeUnsupported, back.get(), true).text;
  o.shortName = VLXEncShortNameCString(1000 + source);
  return o;
}

TEST(Threads, ConvertInSeveralThreadsAtOnce) {
  Bytes story = readFile(std::filesystem::path(VELLIX_TEST_DATA_DIR) / "story-cp1250.txt");
  // Win-CE to ISO-CE (byte map), to UTF-8 (ICU through Unicode), Mac Arabic
  // (an embedded byte table) and UTF-16.
  const std::pair<VLXEnc, VLXEnc> pairs[] = {{17, 16}, {17, VLXEncUTF8}, {17, VLXEncUTF16}, {17, 18}};
  Bytes arabic = {0xC7, 0xE1, 0xD9, 0xD1, 0xC8, 0xED, 0xC9, ' ', 'a', 'b'};
  const VLXEnc kWinArabic = 57, kMacArabic = 58;

  // The threads start first, so that they also race to fill any cache.
  constexpr int kThreads = 8;
  std::vector<std::vector<Outcome>> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        for (auto [source, target] : pairs) got[t].push_back(roundTrip(story, source, target));
        got[t].push_back(roundTrip(arabic, kWinArabic, kMacArabic));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<Outcome> expected;
  for (auto [source, target] : pairs) expected.push_back(roundTrip(story, source, target));
  expected.push_back(roundTrip(arabic, kWinArabic, kMacArabic));
  for (const Outcome& o : expected) ASSERT_FALSE(o.text.empty());
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(got[t].size(), 3 * expected.size());
    for (size_t i = 0; i < got[t].size(); ++i)
      EXPECT_TRUE(got[t][i] == expected[i % expected.size()]) << "thread " << t << " case " << i;
  }
}

}  // namespace
