// Sampling of databases and text files for the encoding guesser.
#include "engine/sampling.h"

#include <sys/types.h>

#include "engine/codec_tokens_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"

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
