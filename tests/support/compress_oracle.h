// The record compressor written as plainly as possible, as the reference the
// fast compressor must equal byte for byte. It shares nothing with it: first
// an exhaustive search parses the input into back-references and literal
// bytes (at every position each start 3 to 2047 bytes back is tried in turn),
// then the literal bytes are grouped into tokens (bytes alone, space pairs,
// literal runs), and only then are the tokens written out.
#pragma once

#include <cstdint>
#include <vector>

namespace vlx::test {

struct OracleItem {
  bool reference = false;
  uint8_t byte = 0;  // a literal byte
  uint32_t distance = 0;
  uint32_t length = 0;
};

// The nearest of the longest matches (3 to 7 bytes, never longer than its
// distance) at each position, else the byte there.
inline std::vector<OracleItem> oracleParse(const uint8_t* src, uint32_t length) {
  std::vector<OracleItem> items;
  for (uint32_t p = 0; p < length;) {
    uint32_t bestLength = 0, bestDistance = 0;
    if (length - p >= 3) {
      const uint32_t maxLength = length - p >= 7 ? 7 : length - p;
      for (uint32_t distance = 2047; distance >= 3; --distance) {  // farthest first
        if (distance > p) continue;
        uint32_t n = 0;
        while (n < maxLength && n < distance && src[p - distance + n] == src[p + n]) ++n;
        if (n >= bestLength) {  // a nearer one wins a tie
          bestLength = n;
          bestDistance = distance;
        }
      }
    }
    if (bestLength >= 3) {
      items.push_back({true, 0, bestDistance, bestLength});
      p += bestLength;
    } else {
      items.push_back({false, src[p], 0, 0});
      p += 1;
    }
  }
  return items;
}

struct OracleToken {
  enum Kind { Alone, Pair, Run, Reference } kind;
  std::vector<uint8_t> bytes;  // Alone: the byte; Pair: the letter; Run: its bytes
  bool closed = false;         // a run that takes no more bytes
  uint32_t distance = 0;
  uint32_t length = 0;
};

inline std::vector<uint8_t> exhaustiveCompress(const uint8_t* src, uint32_t length) {
  std::vector<OracleToken> tokens;
  for (const OracleItem& item : oracleParse(src, length)) {
    if (item.reference) {
      tokens.push_back({OracleToken::Reference, {}, true, item.distance, item.length});
      continue;
    }
    const uint8_t c = item.byte;
    OracleToken* last = tokens.empty() ? nullptr : &tokens.back();
    // A space written last, alone or at the end of a run still open, pairs
    // with a letter 0x40 to 0x7F; the run then ends before the space.
    const bool spaceLast =
        last != nullptr && ((last->kind == OracleToken::Alone && last->bytes[0] == ' ') ||
                            (last->kind == OracleToken::Run && !last->closed && last->bytes.back() == ' '));
    if (spaceLast && c >= 0x40 && c <= 0x7F) {
      if (last->kind == OracleToken::Alone) {
        *last = {OracleToken::Pair, {c}};
      } else {
        last->bytes.pop_back();
        last->closed = true;
        tokens.push_back({OracleToken::Pair, {c}});
      }
      continue;
    }
    if (last != nullptr && last->kind == OracleToken::Run && !last->closed) {
      last->bytes.push_back(c);
      last->closed = last->bytes.size() == 8;
      continue;
    }
    if (c >= 0x09 && c <= 0x7F) {
      tokens.push_back({OracleToken::Alone, {c}});
    } else {
      tokens.push_back({OracleToken::Run, {c}});
    }
  }

  std::vector<uint8_t> out;
  for (const OracleToken& t : tokens) {
    switch (t.kind) {
      case OracleToken::Alone:
        out.push_back(t.bytes[0]);
        break;
      case OracleToken::Pair:
        out.push_back(static_cast<uint8_t>(t.bytes[0] ^ 0x80));
        break;
      case OracleToken::Run:
        out.push_back(static_cast<uint8_t>(t.bytes.size()));
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
        break;
      case OracleToken::Reference: {
        const uint32_t v = 0x8000 | (t.distance << 3) | (t.length - 3);
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
        break;
      }
    }
  }
  return out;
}

}  // namespace vlx::test
