// Sampling of databases and text files for the encoding guesser.
#include "engine/sampling.h"

#include <sys/types.h>

#include <algorithm>

#include "engine/codec_tokens_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"
#include "engine/sampling_internal.h"

namespace {

// Walks n stored bytes from the stream's position, appending the bytes of
// 0x80 and above that stand for themselves to `buffer` until `capacity` are
// gathered; counts gathered bytes in *i and consumed bytes in *j. The stream
// is locked once and read byte by byte through its buffer.
int gatherHighBytes(FILE* doc, bool compressed, uint64_t n, uint8_t* buffer, uint32_t capacity,
                    uint32_t* gathered, uint64_t* consumed) {
  uint32_t i = 0;
  uint64_t j = 0;
  int error = 0;
  flockfile(doc);
  if (!compressed) {
    while (i < capacity && j < n) {
      int c = getc_unlocked(doc);
      if (c == EOF) {
        error = VLXErrRead;
        break;
      }
      ++j;
      if (c >= 0x80) buffer[i++] = static_cast<uint8_t>(c);
    }
  } else {
    // Only the bytes of literal runs stand for themselves (the compressor
    // puts every byte 0x80 and above in one); the rest is ASCII or repeats.
    struct Gatherer {
      uint8_t* buffer;
      uint32_t capacity;
      uint32_t i;
      bool done() const { return i >= capacity; }
      bool byte(uint8_t) { return true; }
      bool pair(uint8_t) { return true; }
      bool reference(uint8_t, uint8_t) { return true; }
      bool literal(uint8_t b) {
        if (b >= 0x80) buffer[i++] = b;
        return true;
      }
    } gatherer{buffer, capacity, 0};
    vlx::StreamBytes source{doc};
    error = vlx::walkTokens(source, n, gatherer, &j);
    i = gatherer.i;
  }
  funlockfile(doc);
  *gathered = i;
  *consumed = j;
  return error;
}

}  // namespace

int docSample(FILE* doc0, const DatabaseHdrType* dbHeader, const DocHeaderType* docHeader,
              uint8_t* docSampleBuffer, uint32_t* docSampleLength,
              uint32_t* charsReadForSample) {
  const bool compressed = docHeader->version == 2;
  if (docHeader->version != 1 && !compressed) return VLXErrDamaged;
  if (docHeader->records == 0) {
    // No text records: an empty text (as written for an empty file) has
    // nothing to sample; anything else is damage.
    if (docHeader->length != 0) return VLXErrDamaged;
    *docSampleLength = 0;
    *charsReadForSample = 0;
    return 0;
  }

  vlx::PdbLayout layout;
  if (int rc = vlx::readPdbLayout(doc0, *dbHeader, docHeader->records, &layout)) return rc;
  // Decreasing offsets: the text would have a negative size. A text running
  // past the end of the file fails as a read below.
  if (layout.textEnd < layout.textStart) return VLXErrDamaged;

  if (fseeko(doc0, static_cast<off_t>(layout.textStart), SEEK_SET) != 0) return VLXErrRead;
  const uint64_t n = layout.textEnd - layout.textStart;
  uint32_t i = 0;  // bytes gathered
  uint64_t j = 0;  // stored bytes consumed
  int error = gatherHighBytes(doc0, compressed, n, docSampleBuffer, *docSampleLength, &i, &j);
  if (error != 0) return error;

  *charsReadForSample = j > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(j);
  *docSampleLength = i;
  return 0;
}

int txtSample(FILE* doc0, uint8_t* docSampleBuffer, uint32_t* docSampleLength) {
  if (fseek(doc0, 0, SEEK_SET) != 0) return VLXErrRead;
  size_t read = fread(docSampleBuffer, 1, *docSampleLength, doc0);
  if (read != *docSampleLength && !feof(doc0)) return VLXErrRead;
  *docSampleLength = static_cast<uint32_t>(read);
  return 0;
}

uint32_t vlx::docStrippedASCIILength(const DocHeaderType* docHeader, uint32_t charsReadForSample,
                                     uint64_t fileSize) {
  if (!docHeader) return 0;
  const uint64_t textsize = docHeader->length;
  // A text stored as is, or one that announces no length, is taken as stored.
  if (docHeader->version == 1 || textsize == 0) return charsReadForSample;
  // Compressed: the consumed bytes scaled by the compression, in 64 bits so
  // that files over 45 MB do not wrap around.
  const uint64_t stripped = charsReadForSample * ((fileSize * 95) / textsize) / 100;
  return static_cast<uint32_t>(std::min<uint64_t>(stripped, UINT32_MAX));
}

VLXEnc docGuessEncoding(EncGuesser* guesser, const uint8_t* docSampleBuffer, uint32_t docSampleLength,
                        const DocHeaderType* docHeader, uint32_t charsReadForSample, uint64_t fileSize,
                        int32_t* probIndex) {
  if (!guesser) {
    if (probIndex) *probIndex = 0;
    return VLXEncCannotGuess;
  }
  return guesser->encodingOfString(docSampleBuffer, docSampleLength,
                                   vlx::docStrippedASCIILength(docHeader, charsReadForSample, fileSize),
                                   probIndex);
}
