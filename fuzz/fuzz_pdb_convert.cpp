// Reads the headers of any bytes taken as a database and, when they are a
// database's, converts it in all three ways: to a text file (through a byte
// map, and through Unicode to UTF-8), to a string, and to a database in
// another encoding; and samples it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "engine/sampling.h"
#include "tests/support/encoding_ids.h"

namespace {

using vlx::testing::kEncISOCE;
using vlx::testing::kEncWinCE;

ConversionTable& table() {
  static std::unique_ptr<ConversionTable> t =
      ConversionTable::conversionTableWithEncodingsSource(kEncWinCE, kEncISOCE);
  return *t;
}

ConversionTable& toUTF8() {
  static std::unique_ptr<ConversionTable> t =
      ConversionTable::conversionTableWithEncodingsSource(kEncWinCE, VLXEncUTF8);
  return *t;
}

FILE* sink() {
  static FILE* f = std::fopen("/dev/null", "wb");
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;  // fmemopen wants a non-empty buffer
  FILE* doc = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (doc == nullptr) return 0;
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  if (docHeaders(doc, &dbHeader, &docHeader) == 0) {
    pdbDocConvert(doc, &dbHeader, &docHeader, sink(), nullptr, VLXTypeText, &table());
    pdbDocConvert(doc, &dbHeader, &docHeader, sink(), nullptr, VLXTypeText, &toUTF8());
    std::u16string text;
    pdbDocConvert(doc, &dbHeader, &docHeader, nullptr, &text, VLXTypeUnsupported, &table());
    pdbDocConvert(doc, &dbHeader, &docHeader, sink(), nullptr, VLXTypeDatabase, &table());
    uint8_t sample[1024];
    uint32_t sampleLength = sizeof sample, charsRead = 0;
    docSample(doc, &dbHeader, &docHeader, sample, &sampleLength, &charsRead);
  }
  std::fclose(doc);
  return 0;
}
