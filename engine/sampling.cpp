// Sampling of databases and text files for the encoding guesser.
#include "engine/sampling.h"

#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "encodings/utf8_text_internal.h"
#include "engine/codec_tokens_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"
#include "engine/sampling_internal.h"

namespace {

// The window of expanded text a back-reference can reach: 2047 bytes back.
constexpr uint64_t kWindowMask = 2047;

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
    // puts every byte 0x80 and above in one); the rest is ASCII or repeats,
    // and those repeats are not gathered.
    //
    // A repeat may, however, hold part of a UTF-8 sequence whose other bytes
    // are in a run, and a sample of the runs alone would then not read as
    // UTF-8. So the high bytes of the expanded text, repeated or not, are
    // also gathered apart, following back-references through the last 2 KB:
    // when those read as UTF-8 (vlx::isUTF8Text) they are the sample, their
    // sequences whole as in a text stored as is, and the walk ends as soon as
    // they fill it. Otherwise the sample is the runs' bytes as ever.
    struct Gatherer {
      uint8_t* buffer;
      uint32_t capacity;
      uint32_t i;
      std::unique_ptr<uint8_t[]> whole;  // every high byte of the text; null: not kept
      uint32_t w = 0;
      bool wholeChosen = false;
      // The expanded text, as far as a back-reference needs it: only its high
      // bytes are kept, each with its position, so that ASCII costs nothing
      // and a repeat of ASCII alone is passed over at once.
      uint64_t expanded = 0;  // bytes of expanded text
      uint64_t highEnd = 0;   // just past the last high byte
      uint8_t highByte[kWindowMask + 1] = {};
      uint64_t highAt[kWindowMask + 1] = {};  // set to no position before the walk

      bool done() const { return i >= capacity || wholeChosen; }
      // A high byte of the expanded text (only while `whole` is kept).
      void high(uint8_t b) {
        highByte[expanded & kWindowMask] = b;
        highAt[expanded & kWindowMask] = expanded;
        highEnd = ++expanded;
        if (w >= capacity) return;
        whole[w++] = b;
        // Full: the walk ends here when these bytes read as UTF-8, and
        // otherwise goes on for the runs' bytes alone.
        if (w == capacity) {
          wholeChosen = vlx::isUTF8Text(whole.get(), w);
          if (!wholeChosen) whole.reset();
        }
      }
      bool byte(uint8_t) {
        ++expanded;
        return true;
      }
      bool pair(uint8_t) {
        expanded += 2;
        return true;
      }
      bool reference(uint8_t first, uint8_t second) {
        if (!whole) return true;
        const uint32_t v = (static_cast<uint32_t>(first) << 8) | second;
        const uint64_t distance = (v >> 3) & 0x7FF;
        const uint32_t length = (v & 7) + 3;
        if (distance == 0 || distance > expanded) {
          whole.reset();  // damaged: nothing to repeat, so no whole text
          return true;
        }
        if (expanded - distance >= highEnd) {
          expanded += length;  // it repeats ASCII only
          return true;
        }
        // Byte by byte: a distance below the length repeats the last bytes.
        for (uint32_t k = 0; k < length && whole && !wholeChosen; ++k) {
          const uint64_t from = expanded - distance;
          if (highAt[from & kWindowMask] == from) {
            high(highByte[from & kWindowMask]);
          } else {
            ++expanded;
          }
        }
        return true;
      }
      bool literal(uint8_t b) {
        if (b >= 0x80) buffer[i++] = b;
        if (!whole) return true;
        if (b >= 0x80) {
          high(b);
        } else {
          ++expanded;
        }
        return true;
      }
    } gatherer{buffer, capacity, 0, std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[capacity])};
    std::fill(std::begin(gatherer.highAt), std::end(gatherer.highAt), UINT64_MAX);
    vlx::StreamBytes source{doc};
    error = vlx::walkTokens(source, n, gatherer, &j);
    i = gatherer.i;
    if (error == 0 && gatherer.whole &&
        (gatherer.wholeChosen || vlx::isUTF8Text(gatherer.whole.get(), gatherer.w))) {
      std::memcpy(buffer, gatherer.whole.get(), gatherer.w);
      i = gatherer.w;
    }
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
  // An empty record within the announced text: part of the text is missing,
  // which converting it reports as damage too.
  if (vlx::hasMissingTextRecord(layout, docHeader->length)) return VLXErrDamaged;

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
