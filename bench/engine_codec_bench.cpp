// Figures for the record codec on English prose: the exhaustive search against
// the chained one (same output), and compression and expansion throughput.
// Then the smallest compression against the described one: sizes on English,
// Czech (Win-CE), Russian (Win-Cy) and random bytes, its speed on one
// processor and on all of them, and its round trip.
// Run: build/bench/engine_codec_bench [--smallest-only]
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "encodings/registry.h"
#include "engine/codec.h"
#include "engine/records_in_order_internal.h"
#include "tests/support/compress_oracle.h"
#include "tests/support/prose.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of the calling thread, or of the whole process, which a
// busy machine does not inflate.
double cpuSeconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Compresses `text` record by record; returns the compressed size.
size_t compressAll(const std::string& text, std::vector<uint8_t>* out) {
  out->resize(text.size() + text.size() / 8 + 4608);
  size_t at = 0;
  for (size_t i = 0; i < text.size(); i += 4096) {
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(4096, text.size() - i));
    at += docCompressRecord(reinterpret_cast<const uint8_t*>(text.data()) + i, out->data() + at, n);
  }
  return at;
}

using Compressor = uint32_t (*)(const uint8_t*, uint8_t*, uint32_t);

// The compressed size of `text` record by record, and whether every record
// expands back to its text.
size_t packedSize(const std::string& text, Compressor compressor, bool* exact) {
  size_t total = 0;
  uint8_t record[4608];
  uint8_t back[4096];
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size(); i += 4096) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(4096, text.size() - i));
    const uint32_t size = compressor(bytes + i, record, n);
    total += size;
    if (docExpandRecord(record, back, size) != n || std::memcmp(back, bytes + i, n) != 0) *exact = false;
  }
  return total;
}

// A UTF-8 corpus of bench/guess_corpus in a database encoding, repeated to
// about `size` bytes (its records never reach into each other's repeats).
std::string corpus(const char* file, const char* shortName, size_t size) {
  std::ifstream in(std::string(VELLIX_BENCH_CORPUS_DIR) + "/" + file, std::ios::binary);
  std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto table = ConversionTable::conversionTableWithEncodingsSource(
      VLXEncUTF8, VLXEncFromShortNameCString(shortName, 0));
  if (!table || utf8.empty()) return {};
  const std::optional<std::u16string> decoded = table->stringWithBytes(
      reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<uint32_t>(utf8.size()));
  if (!decoded) return {};
  std::optional<std::string> encoded = table->convertString(*decoded, true);
  if (!encoded || encoded->empty()) return {};
  std::string text;
  while (text.size() < size) text += *encoded;
  text.resize(size);
  return text;
}

// Sizes, speed and round trip of the smallest compression; false when a
// record does not come back.
bool smallestFigures() {
  const double mb = 1024.0 * 1024.0;
  std::string english = vlx::test::englishProse(2 << 20);
  english.resize(2 << 20);
  std::mt19937 rng(20);
  std::string random(1 << 20, '\0');
  for (char& c : random) c = static_cast<char>(rng());
  struct Corpus {
    const char* name;
    std::string text;
  };
  const std::vector<Corpus> corpora = {
      {"English prose", english},
      {"Czech (Win-CE)", corpus("cs.txt", "Win-CE", 1 << 20)},
      {"Russian (Win-Cy)", corpus("ru.txt", "Win-Cy", 1 << 20)},
      {"random bytes", random},
  };
  bool exact = true;
  std::printf("\nsmallest compression against the described one (sizes in bytes):\n");
  std::printf("  %-18s %10s %10s %10s %7s %7s\n", "corpus", "text", "described", "smallest",
              "ratio", "of text");
  for (const Corpus& c : corpora) {
    if (c.text.empty()) {
      std::printf("  %-18s (not available)\n", c.name);
      continue;
    }
    const size_t plain = packedSize(c.text, docCompressRecord, &exact);
    const size_t least = packedSize(c.text, docCompressRecordSmallest, &exact);
    std::printf("  %-18s %10zu %10zu %10zu %6.3fx %6.1f%%\n", c.name, c.text.size(), plain, least,
                static_cast<double>(least) / plain, 100.0 * least / c.text.size());
  }
  std::printf("  (the smallest sizes are the least the record format allows for each record)\n");

  // Speed on English prose: one processor, then every usable one through the
  // engine's parallel record compression.
  const auto* bytes = reinterpret_cast<const uint8_t*>(english.data());
  const uint32_t length = static_cast<uint32_t>(english.size());
  for (Compressor compressor : {docCompressRecord, docCompressRecordSmallest}) {
    const char* name = compressor == docCompressRecord ? "described" : "smallest ";
    double best1 = 1e9, cpu1 = 1e9, bestAll = 1e9, cpuAll = 1e9;
    for (int round = 0; round < 3; ++round) {
      auto start = Clock::now();
      const double cpuStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
      size_t sink = 0;
      vlx::compressRecords(bytes, length, 1, [&](uint32_t, const uint8_t*, uint32_t n) {
        sink += n;
        return 0;
      }, compressor);
      cpu1 = std::min(cpu1, cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
      best1 = std::min(best1, secondsSince(start));
      start = Clock::now();
      const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      vlx::compressRecords(bytes, length, vlx::usableProcessors(),
                           [&](uint32_t, const uint8_t*, uint32_t n) {
                             sink += n;
                             return 0;
                           },
                           compressor);
      bestAll = std::min(bestAll, secondsSince(start));
      cpuAll = std::min(cpuAll, cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
    }
    std::printf("%s compress 2 MB of prose: one processor %.1f MB/s (%.1f MB/s of its processor "
                "time); %u processors %.1f MB/s (%.1f MB/s of their processor time together)\n",
                name, length / mb / best1, length / mb / cpu1, vlx::usableProcessors(),
                length / mb / bestAll, length / mb / cpuAll);
  }
  std::printf("smallest round trip: %s\n", exact ? "exact" : "WRONG");
  return exact;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--smallest-only") == 0) return smallestFigures() ? 0 : 1;
  const double mb = 1024.0 * 1024.0;

  // 1. Exhaustive against chained search on 1 MB of prose.
  std::string prose = vlx::test::englishProse(1 << 20);
  prose.resize(1 << 20);
  const auto* bytes = reinterpret_cast<const uint8_t*>(prose.data());

  auto start = Clock::now();
  size_t oracleSize = 0;
  std::vector<std::vector<uint8_t>> oracle;
  for (size_t i = 0; i < prose.size(); i += 4096) {
    oracle.push_back(vlx::test::exhaustiveCompress(bytes + i, 4096));
    oracleSize += oracle.back().size();
  }
  double exhaustive = secondsSince(start);

  std::vector<uint8_t> packed;
  const int rounds = 20;
  size_t fastSize = 0;
  start = Clock::now();
  for (int round = 0; round < rounds; ++round) fastSize = compressAll(prose, &packed);
  double fast = secondsSince(start) / rounds;

  // The same bytes, record by record.
  bool same = true;
  std::vector<uint8_t> record(4608);
  for (size_t i = 0, r = 0; i < prose.size(); i += 4096, ++r) {
    uint32_t n = docCompressRecord(bytes + i, record.data(), 4096);
    same = same && std::vector<uint8_t>(record.begin(), record.begin() + n) == oracle[r];
  }

  std::printf("prose: %zu bytes, compressed to %zu (%.1f%%)\n", prose.size(), fastSize,
              100.0 * fastSize / prose.size());
  std::printf("exhaustive search: %.3f s (%.2f MB/s)\n", exhaustive, prose.size() / mb / exhaustive);
  std::printf("chained search:    %.4f s (%.2f MB/s)\n", fast, prose.size() / mb / fast);
  std::printf("speed ratio: %.1fx, output %s (%zu vs %zu bytes)\n", exhaustive / fast,
              same ? "identical" : "DIFFERENT", fastSize, oracleSize);

  // 2. Throughput on 10 MB.
  std::string big = vlx::test::englishProse(10 << 20);
  big.resize(10 << 20);
  start = Clock::now();
  size_t packedSize = compressAll(big, &packed);
  double compressTime = secondsSince(start);

  // Expand record by record: find each record's end by compressing lengths again.
  std::vector<uint32_t> sizes;
  for (size_t i = 0; i < big.size(); i += 4096)
    sizes.push_back(docCompressRecord(reinterpret_cast<const uint8_t*>(big.data()) + i,
                                      record.data(), 4096));
  std::vector<uint8_t> expanded(big.size());
  start = Clock::now();
  size_t in = 0;
  size_t out = 0;
  for (uint32_t size : sizes) {
    out += docExpandRecord(packed.data() + in, expanded.data() + out, size);
    in += size;
  }
  double expandTime = secondsSince(start);
  bool roundTrip = out == big.size() && std::equal(expanded.begin(), expanded.end(), big.begin());

  std::printf("compress 10 MB: %.3f s, %.1f MB/s (%zu bytes out)\n", compressTime,
              big.size() / mb / compressTime, packedSize);
  std::printf("expand 10 MB:   %.3f s, %.1f MB/s (round trip %s)\n", expandTime,
              big.size() / mb / expandTime, roundTrip ? "exact" : "WRONG");
  const bool smallestExact = smallestFigures();
  return same && roundTrip && smallestExact ? 0 : 1;
}
