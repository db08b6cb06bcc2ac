// The token grammar of compressed text, walked in one place for every reader
// of it: the expander (past its unchecked fast part), the sampler and the
// re-encoding of a compressed database.
//
//   0x00, 0x09-0x7F  the byte itself
//   0x01-0x08 (n)    a literal run: the next n bytes unchanged (fewer when the
//                    text ends first)
//   0x80-0xBF        with the next byte, a back-reference (a first byte that
//                    ends the text stands alone and means nothing)
//   0xC0-0xFF        a space followed by the byte XOR 0x80
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/errors.h"

namespace vlx {

// Walks the tokens of `n` bytes of compressed text taken one by one from
// `source.next()` (a byte 0 to 255, or -1 when none can be had). The visitor
// is told each token:
//   bool done()                      asked before each token and before each
//                                    byte of a literal run; true ends the walk
//   bool byte(uint8_t c)             a byte standing for itself
//   bool pair(uint8_t c)             a space pair token
//   bool literal(uint8_t b)          one byte of a literal run
//   bool reference(uint8_t first, uint8_t second)
// and answers false to stop the walk as damaged. Returns 0, VLXErrRead when
// the source fails, or VLXErrDamaged; `*consumed` gets the bytes taken.
template <typename Source, typename Visitor>
int walkTokens(Source& source, uint64_t n, Visitor& visitor, uint64_t* consumed) {
  uint64_t j = 0;
  int status = 0;
  while (j < n && !visitor.done()) {
    const int c = source.next();
    if (c < 0) {
      status = VLXErrRead;
      break;
    }
    ++j;
    bool ok = true;
    if (c >= 0x01 && c <= 0x08) {
      const uint64_t run = static_cast<uint64_t>(c) < n - j ? static_cast<uint64_t>(c) : n - j;
      for (uint64_t k = 0; k < run && ok && !visitor.done(); ++k) {
        const int b = source.next();
        if (b < 0) {
          status = VLXErrRead;
          break;
        }
        ++j;
        ok = visitor.literal(static_cast<uint8_t>(b));
      }
      if (status != 0) break;
    } else if (c >= 0x80 && c <= 0xBF) {
      if (j < n) {
        const int second = source.next();
        if (second < 0) {
          status = VLXErrRead;
          break;
        }
        ++j;
        ok = visitor.reference(static_cast<uint8_t>(c), static_cast<uint8_t>(second));
      }
    } else if (c >= 0xC0) {
      ok = visitor.pair(static_cast<uint8_t>(c));
    } else {
      ok = visitor.byte(static_cast<uint8_t>(c));
    }
    if (!ok) {
      status = VLXErrDamaged;
      break;
    }
  }
  *consumed = j;
  return status;
}

// Bytes of a buffer, for walkTokens.
struct MemoryBytes {
  const uint8_t* bytes;
  uint64_t at = 0;
  int next() { return bytes[at++]; }
};

// Bytes of a stream read through its buffer (locked by the caller with
// flockfile), for walkTokens.
struct StreamBytes {
  FILE* stream;
  int next() {
    const int c = getc_unlocked(stream);
    return c == EOF ? -1 : c;
  }
};

}  // namespace vlx
