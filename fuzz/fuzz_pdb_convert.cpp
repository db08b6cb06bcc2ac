// Reads the headers of any bytes taken as a database and, when they are a
// database's, converts it in all three ways: to a text file (through a byte
// map, and through Unicode to UTF-8), to a string, and to a database in
// another encoding; samples it and guesses the sample's encoding, reads the
// start of its text and its bookmarks, and guesses the bytes' own encoding as
// a text file's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "encodings/enc_guesser.h"
#include "encodings/utf8_text_internal.h"
#include "engine/bookmarks.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "engine/sampling.h"
#include "engine/text_start.h"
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

EncGuesser& guesser(VLXPlatform platform) {
  static std::unique_ptr<EncGuesser> palm = EncGuesser::initWithLangGroup(6, VLXPlatformPalm);
  static std::unique_ptr<EncGuesser> computer = EncGuesser::initWithLangGroup(6, VLXPlatformComputer);
  return platform == VLXPlatformPalm ? *palm : *computer;
}

// Guesses a sample; a sample that reads as UTF-8 must be taken for it.
void guess(VLXPlatform platform, const uint8_t* sample, uint32_t length,
           const DocHeaderType* docHeader, uint32_t charsRead, uint64_t size) {
  int32_t prob = -1;
  const VLXEnc enc = docGuessEncoding(&guesser(platform), sample, length, docHeader, charsRead, size, &prob);
  if (prob < 0 || prob > 100) std::abort();
  if (vlx::isUTF8Text(sample, length) && (enc != VLXEncUTF8 || prob != 100)) std::abort();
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
    if (docSample(doc, &dbHeader, &docHeader, sample, &sampleLength, &charsRead) == 0)
      guess(VLXPlatformPalm, sample, sampleLength, &docHeader, charsRead, size);
    std::string start;
    bool more = false;
    vlx::docTextStart(doc, dbHeader, docHeader, 1024, &start, &more);
    std::vector<StoredBookmark> bookmarks;
    if (docBookmarks(doc, &dbHeader, &docHeader, &bookmarks) != 0 && !bookmarks.empty()) std::abort();
    for (const StoredBookmark& mark : bookmarks)
      if (mark.name.size() > 16) std::abort();
  }
  guess(VLXPlatformComputer, data, static_cast<uint32_t>(size < 1024 ? size : 1024), nullptr, 0, size);
  std::fclose(doc);
  return 0;
}
