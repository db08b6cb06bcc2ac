// Expanding compressed text records.
//
// Away from the ends of the source and of the output, tokens are expanded
// without bounds checks of their own, and literal runs and back-references
// are copied eight bytes at a time: a copy may write past the token's own
// bytes, which the next token then overwrites. Near the ends every token is
// checked.
#include <bit>
#include <cstring>

#include "engine/codec.h"
#include "engine/codec_internal.h"
#include "engine/codec_tokens_internal.h"
#include "engine/doc_format.h"
#include "engine/errors.h"

namespace vlx {

int expandRecordChecked(const uint8_t* src, uint32_t srcLength, uint8_t* dst, uint32_t capacity,
                        uint32_t* written) {
  uint32_t in = 0;
  uint32_t out = 0;
  // While at least nine source bytes (a run's count and eight bytes) remain
  // and the output has room for sixteen (a back-reference's two blocks).
  while (srcLength - in >= 9 && capacity - out >= 16) {
    if constexpr (std::endian::native == std::endian::little) {
      // Bytes 0x09 to 0x7F stand for themselves: as many of the next eight as
      // are such bytes are copied at once. A byte is flagged when its top bit
      // is set or subtracting 9 borrows; a borrow reaches higher bytes only
      // from a flagged one, so the lowest flag is exact.
      uint64_t word;
      std::memcpy(&word, src + in, 8);
      const uint64_t flags = ((word - 0x0909090909090909ull) | word) & 0x8080808080808080ull;
      const uint32_t plain = flags == 0 ? 8 : static_cast<uint32_t>(std::countr_zero(flags)) / 8;
      if (plain > 0) {
        std::memcpy(dst + out, src + in, 8);
        in += plain;
        out += plain;
        continue;
      }
    }
    const uint8_t c = src[in++];
    if (static_cast<uint8_t>(c - 1) < 8) {
      std::memcpy(dst + out, src + in, 8);
      in += c;
      out += c;
    } else if ((c & 0xC0) != 0x80) {
      // A byte standing for itself, or a space pair: both written without a
      // branch between them (the second byte of a single one is overwritten).
      const bool pair = c >= 0xC0;
      dst[out] = pair ? ' ' : c;
      dst[out + 1] = c ^ 0x80;
      out += 1 + pair;
    } else {
      const uint32_t v = (static_cast<uint32_t>(c) << 8) | src[in++];
      const uint32_t distance = (v >> 3) & 0x7FF;
      const uint32_t length = (v & 7) + 3;
      if (distance == 0 || distance > out) {
        *written = out;
        return VLXErrDamaged;
      }
      uint8_t* to = dst + out;
      const uint8_t* from = to - distance;
      if (distance >= 8) {
        // The second block may read bytes the first has just written.
        std::memcpy(to, from, 8);
        std::memcpy(to + 8, from + 8, 8);
      } else {
        for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
      }
      out += length;
    }
  }
  // The rest, token by token with every bound checked.
  struct Output {
    uint8_t* dst;
    uint32_t capacity;
    uint32_t out;
    bool done() const { return false; }
    bool byte(uint8_t c) {
      if (out >= capacity) return false;
      dst[out++] = c;
      return true;
    }
    bool pair(uint8_t c) { return capacity - out >= 2 && byte(' ') && byte(c ^ 0x80); }
    bool literal(uint8_t b) { return byte(b); }
    bool reference(uint8_t first, uint8_t second) {
      const uint32_t v = (static_cast<uint32_t>(first) << 8) | second;
      const uint32_t distance = (v >> 3) & 0x7FF;
      const uint32_t length = (v & 7) + 3;
      if (distance == 0 || distance > out || length > capacity - out) return false;
      // Byte by byte: a distance below the length repeats the last bytes.
      for (uint32_t i = 0; i < length; ++i, ++out) dst[out] = dst[out - distance];
      return true;
    }
  } output{dst, capacity, out};
  MemoryBytes source{src + in};
  uint64_t consumed = 0;
  const int status = walkTokens(source, srcLength - in, output, &consumed);
  *written = output.out;
  return status;
}

}  // namespace vlx

uint32_t docExpandRecord(const uint8_t* src, uint8_t* dst, uint32_t srcLength) {
  uint32_t written = 0;
  vlx::expandRecordChecked(src, srcLength, dst, kDocRecordSize, &written);
  return written;
}
