// Compressing text records into the fewest bytes the token grammar allows.
//
// A record is a sequence of tokens, each standing for a fixed piece of text
// at a fixed cost in bytes, and the text each token stands for depends only
// on the text before it. So the shortest coding of the bytes from position i
// to the end, cost[i], is the cheapest of:
//   1 + cost[i + 1]      the byte itself, for 0x00 and 0x09 to 0x7F
//   1 + cost[i + 2]      a space pair: a space and a byte 0x40 to 0x7F
//   1 + k + cost[i + k]  a literal run of k = 1 to 8 bytes, any bytes
//   2 + cost[i + L]      a back-reference of L = 3 to 10 bytes, at any
//                        distance 1 to 2047 where the L bytes repeat
// and the cheapest coding of the record is found backwards from its end, in
// one pass. A back-reference of L bytes at distance d is possible whenever the
// bytes at i agree with those d bytes before for L bytes (the copy goes byte
// by byte, so a distance below L repeats the last bytes and the comparison
// runs over the text itself). Any shorter prefix of a match is a match too, so
// at each position only the longest match matters, at whatever distance: it
// offers every length from 3 up to its own.
//
// The longest match (at most 10 bytes, at most the bytes left) is found
// through chains of earlier starts per four-byte and per three-byte prefix,
// nearest first; the distance of the previous position's match is tried
// first, since a match there usually goes on here one byte shorter, and a
// chain's walk stops when a match reaches the most it can be.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/codec.h"
#include "engine/doc_format.h"

namespace {

constexpr uint32_t kMaxDistance = 2047;
constexpr uint32_t kMaxMatch = 10;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxRun = 8;
constexpr int kHashBits = 13;
constexpr uint32_t kHashSize = 1u << kHashBits;
// Room past the record's end, so that prefixes and lengths are read a word at
// a time anywhere in it.
constexpr uint32_t kPadding = 16;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The first three bytes of p's word, in memory order.
inline uint32_t prefix3(uint32_t word) {
  if constexpr (std::endian::native == std::endian::little) return word & 0xFFFFFF;
  return word >> 8;
}

inline uint32_t hashOf(uint32_t key) { return (key * 2654435761u) >> (32 - kHashBits); }

// How many of the bytes at a and b agree, up to `limit` (at most 16).
inline uint32_t agreeing(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  for (;;) {
    const uint64_t diff = load64(a + n) ^ load64(b + n);
    if (diff != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        n += static_cast<uint32_t>(std::countr_zero(diff)) / 8;
      } else {
        n += static_cast<uint32_t>(std::countl_zero(diff)) / 8;
      }
      return n < limit ? n : limit;
    }
    n += 8;
    if (n >= limit) return limit;
  }
}

inline bool standsAlone(uint8_t c) { return c == 0x00 || (c >= 0x09 && c <= 0x7F); }

class Parser {
 public:
  uint32_t compress(const uint8_t* src, uint8_t* dst, uint32_t n) {
    n_ = n;
    std::memcpy(text_, src, n);
    std::memset(text_ + n, 0, kPadding);
    findMatches();
    parse();
    return emit(dst);
  }

 private:
  // longest_[i] and distance_[i]: the longest match at i (0 when there is
  // none of 3 bytes) and a distance where it is found.
  void findMatches() {
    std::memset(head3_, 0xFF, sizeof head3_);
    std::memset(head4_, 0xFF, sizeof head4_);
    uint32_t lastDistance = 0;
    for (uint32_t i = 0; i < n_; ++i) {
      longest_[i] = 0;
      distance_[i] = 0;
      // Every start before i is chained by now; i itself joins after its search.
      const uint32_t left = n_ - i;
      if (left >= kMinMatch && i > 0) {
        const uint32_t cap = left < kMaxMatch ? left : kMaxMatch;
        search(i, cap, lastDistance);
      }
      lastDistance = distance_[i];
      chain(i);
    }
  }

  void chain(uint32_t q) {
    if (n_ - q < kMinMatch) return;
    const uint32_t word = load32(text_ + q);
    const uint32_t h3 = hashOf(prefix3(word));
    older3_[q] = head3_[h3];
    head3_[h3] = static_cast<int16_t>(q);
    if (n_ - q >= 4) {
      const uint32_t h4 = hashOf(word);
      older4_[q] = head4_[h4];
      head4_[h4] = static_cast<int16_t>(q);
    } else {
      older4_[q] = -1;
    }
  }

  void search(uint32_t i, uint32_t cap, uint32_t lastDistance) {
    const uint8_t* b = text_ + i;
    const uint32_t oldest = i > kMaxDistance ? i - kMaxDistance : 0;
    const uint32_t word = load32(b);
    uint32_t best = 0;
    uint32_t bestDistance = 0;
    // The previous position's distance first: a good bound to start from.
    if (lastDistance != 0 && lastDistance <= i) {
      const uint32_t n = agreeing(b - lastDistance, b, cap);
      if (n >= kMinMatch) {
        best = n;
        bestDistance = lastDistance;
        if (n == cap) {
          record(i, best, bestDistance);
          return;
        }
      }
    }
    if (cap >= 4) {
      // Matches of four bytes or more, longer than the previous distance gives.
      const uint32_t floor = best > 3 ? best : 3;
      uint32_t length = floor;
      uint32_t distance = 0;
      for (int32_t q = head4_[hashOf(word)];
           q >= 0 && static_cast<uint32_t>(q) >= oldest; q = older4_[q]) {
        const uint8_t* a = text_ + q;
        if (a[length] != b[length] || load32(a) != word) continue;
        const uint32_t n = agreeing(a, b, cap);
        if (n > length) {
          length = n;
          distance = i - static_cast<uint32_t>(q);
          if (n == cap) break;
        }
      }
      // The chain counts only matches longer than the previous distance's.
      if (distance != 0) {
        best = length;
        bestDistance = distance;
      }
      if (best >= 4) {
        record(i, best, bestDistance);
        return;
      }
    }
    if (best == 3) {
      record(i, best, bestDistance);
      return;
    }
    // No match of four bytes: the nearest three-byte one, if any.
    const uint32_t key = prefix3(word);
    for (int32_t q = head3_[hashOf(key)]; q >= 0 && static_cast<uint32_t>(q) >= oldest;
         q = older3_[q]) {
      if (prefix3(load32(text_ + q)) == key) {
        longest_[i] = 3;
        distance_[i] = static_cast<uint16_t>(i - static_cast<uint32_t>(q));
        return;
      }
    }
  }

  void record(uint32_t i, uint32_t length, uint32_t distance) {
    longest_[i] = static_cast<uint8_t>(length);
    distance_[i] = static_cast<uint16_t>(distance);
  }

  // cost_[i]: the fewest bytes that code the text from i on. Only the costs
  // are found here; the tokens of a cheapest coding are picked out while it
  // is written, at the positions it visits. reach_[j] = j + cost_[j] gives the
  // cheapest literal run from i as 1 + min(reach_[i + 1 ... i + 8]) - i.
  void parse() {
    cost_[n_] = 0;
    reach_[n_] = static_cast<uint16_t>(n_);
    // The cost at i + 1, just found, is combined last: everything else at i
    // comes from farther positions and need not wait for it.
    uint32_t next = 0;
    for (uint32_t i = n_; i-- > 0;) {
      const uint32_t runs = n_ - i < kMaxRun ? n_ - i : kMaxRun;
      uint32_t best = ~0u;
      if (runs >= 2) {
        uint32_t nearest = reach_[i + 2];
        for (uint32_t k = 3; k <= runs; ++k) nearest = std::min<uint32_t>(nearest, reach_[i + k]);
        best = 1 + nearest - i;
      }
      for (uint32_t length = longest_[i]; length >= kMinMatch; --length)
        best = std::min<uint32_t>(best, 2 + cost_[i + length]);
      if (isPair(i)) best = std::min<uint32_t>(best, 1 + cost_[i + 2]);
      // The byte itself where it may stand alone, else a run of one.
      best = std::min<uint32_t>(best, next + (standsAlone(text_[i]) ? 1 : 2));
      cost_[i] = static_cast<uint16_t>(best);
      reach_[i] = static_cast<uint16_t>(i + best);
      next = best;
    }
  }

  bool isPair(uint32_t i) const {
    return text_[i] == 0x20 && i + 1 < n_ && text_[i + 1] >= 0x40 && text_[i + 1] <= 0x7F;
  }

  // Writes a cheapest coding: at each position the first token, in a fixed
  // order, that leads on to a cheapest coding of the rest.
  uint32_t emit(uint8_t* dst) const {
    uint32_t out = 0;
    for (uint32_t i = 0; i < n_;) {
      const int target = cost_[i];
      uint32_t length = longest_[i];
      while (length >= kMinMatch && 2 + cost_[i + length] != target) --length;
      if (length >= kMinMatch) {
        const uint32_t distance = distance_[i];
        dst[out++] = static_cast<uint8_t>(0x80 | (distance >> 5));
        dst[out++] = static_cast<uint8_t>(((distance << 3) | (length - 3)) & 0xFF);
        i += length;
      } else if (isPair(i) && 1 + cost_[i + 2] == target) {
        dst[out++] = static_cast<uint8_t>(text_[i + 1] ^ 0x80);
        i += 2;
      } else if (standsAlone(text_[i]) && 1 + cost_[i + 1] == target) {
        dst[out++] = text_[i++];
      } else {
        uint32_t k = 1;
        while (1 + static_cast<int>(k) + cost_[i + k] != target) ++k;
        dst[out++] = static_cast<uint8_t>(k);
        std::memcpy(dst + out, text_ + i, k);
        out += k;
        i += k;
      }
    }
    return out;
  }

  uint32_t n_ = 0;
  uint8_t text_[kDocRecordSize + kPadding];
  int16_t head3_[kHashSize];
  int16_t head4_[kHashSize];
  int16_t older3_[kDocRecordSize];
  int16_t older4_[kDocRecordSize];
  uint8_t longest_[kDocRecordSize];
  uint16_t distance_[kDocRecordSize];
  uint16_t cost_[kDocRecordSize + 1];
  uint16_t reach_[kDocRecordSize + 1];
};

}  // namespace

uint32_t docCompressRecordSmallest(const uint8_t* src, uint8_t* dst, uint32_t length) {
  if (length > kDocRecordSize) length = kDocRecordSize;
  if (length == 0) return 0;
  Parser parser;  // about 80 KB of working arrays, on the stack like the other compressor's
  return parser.compress(src, dst, length);
}
