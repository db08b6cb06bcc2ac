// Round trips of any bytes: each record-sized piece compressed and expanded
// must come back exactly, by both compressors (the smallest one never larger
// than the other), and the whole input written as a compressed database, in
// either way, and read back must give the text with its line ends made LF.
// Any bytes are also expanded as a record, which must stay within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "encodings/line_ends_internal.h"
#include "engine/codec.h"
#include "engine/codec_internal.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"

namespace {

ConversionTable& identity() {
  static std::unique_ptr<ConversionTable> t =
      ConversionTable::conversionTableWithEncodingsSource(VLXEncWinWestern, VLXEncWinWestern);
  return *t;
}

// Everything written to a stream over memory.
std::vector<uint8_t> contents(FILE* f) {
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  std::rewind(f);
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at < size; at += kDocRecordSize) {
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kDocRecordSize, size - at));
    uint8_t packed[kDocMaxCompressedRecord];
    const uint32_t packedSize = docCompressRecord(data + at, packed, n);
    if (packedSize > n + (n + 7) / 8) std::abort();
    uint8_t expanded[kDocRecordSize];
    if (docExpandRecord(packed, expanded, packedSize) != n) std::abort();
    if (std::memcmp(expanded, data + at, n) != 0) std::abort();

    uint8_t least[kDocMaxCompressedRecord];
    const uint32_t leastSize = docCompressRecordSmallest(data + at, least, n);
    if (leastSize > packedSize) std::abort();
    if (docExpandRecord(least, expanded, leastSize) != n) std::abort();
    if (std::memcmp(expanded, data + at, n) != 0) std::abort();
  }

  std::vector<uint8_t> room(kDocRecordSize);
  uint32_t written = 0;
  vlx::expandRecordChecked(data, static_cast<uint32_t>(std::min<size_t>(size, kDocMaxStoredRecord)),
                           room.data(), kDocRecordSize, &written);
  if (written > kDocRecordSize) std::abort();

  if (size == 0) return 0;  // fmemopen wants a non-empty buffer
  std::vector<uint8_t> expected(data, data + size);
  expected.resize(vlx::lineEndsToLF(expected.data(), expected.size()));
  for (const bool smallest : {false, true}) {
    FILE* text = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    FILE* db = std::tmpfile();
    FILE* back = std::tmpfile();
    if (text == nullptr || db == nullptr || back == nullptr) std::abort();
    if (txtDocConvert(text, nullptr, "Fuzz", db, VLXTypeDatabase, &identity(), true, nullptr,
                      nullptr, smallest) != 0)
      std::abort();
    DatabaseHdrType dbHeader;
    DocHeaderType docHeader;
    if (docHeaders(db, &dbHeader, &docHeader) != 0 ||
        pdbDocConvert(db, &dbHeader, &docHeader, back, nullptr, VLXTypeText, &identity()) != 0)
      std::abort();
    if (contents(back) != expected) std::abort();
    std::fclose(back);
    std::fclose(db);
    std::fclose(text);
  }
  return 0;
}
