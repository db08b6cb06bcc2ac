// Compressing text records.
//
// The output must equal that of an exhaustive search which, at every position
// with at least three bytes left, tries each start 3 to 2047 bytes back and
// keeps the longest match (at most maxLen bytes, and never longer than its
// distance), the nearest one among equally long matches.
//
// Here the earlier starts are chained twice, nearest first: per four-byte and
// per three-byte prefix (through hashes, so a chain may hold strangers). A
// match of four bytes or more starts with the same four bytes, so the
// four-byte chain alone yields the nearest of the longest such matches; its
// walk stops when a match reaches maxLen, since no farther one could replace
// it. Only when it yields none does a three-byte match count, and then the
// nearest one wins: the walk of the three-byte chain stops at the first. A
// candidate is rejected at once unless it agrees with the position on the
// byte just past the best length so far, the one it must match to be longer,
// and lengths are found eight bytes at a time.
#include <bit>
#include <cstring>

#include "engine/codec.h"
#include "engine/doc_format.h"

namespace {

constexpr uint32_t kMaxDistance = 2047;
constexpr uint32_t kMinDistance = 3;
constexpr uint32_t kMaxMatch = 7;
constexpr int kHashBits = 14;
constexpr uint32_t kHashSize = 1u << kHashBits;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The three bytes at p as one number, in memory order; `fourReadable`: four
// bytes can be read at p, so one load serves.
inline uint32_t key3(const uint8_t* p, bool fourReadable) {
  if (fourReadable) {
    if constexpr (std::endian::native == std::endian::little) return load32(p) & 0xFFFFFF;
    return load32(p) >> 8;
  }
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16);
}

inline uint32_t hash3(const uint8_t* p, bool fourReadable) {
  return (key3(p, fourReadable) * 2654435761u) >> (32 - kHashBits);
}

inline uint32_t hash4(const uint8_t* p) { return (load32(p) * 2654435761u) >> (32 - kHashBits); }

// The nearest of the longest matches for position p among the chained starts.
struct Match {
  uint32_t length = 0;
  uint32_t distance = 0;
};

// How many of the first `limit` (at most 8) bytes at a and b agree; with
// `wordSafe`, eight bytes can be read at both.
inline uint32_t agreeing(const uint8_t* a, const uint8_t* b, uint32_t limit, bool wordSafe) {
  if (wordSafe) {
    uint64_t aWord, bWord;
    std::memcpy(&aWord, a, 8);
    std::memcpy(&bWord, b, 8);
    const uint64_t diff = aWord ^ bWord;
    uint32_t n;
    if (diff == 0) {
      n = 8;
    } else if constexpr (std::endian::native == std::endian::little) {
      n = static_cast<uint32_t>(std::countr_zero(diff)) / 8;
    } else {
      n = static_cast<uint32_t>(std::countl_zero(diff)) / 8;
    }
    return n < limit ? n : limit;
  }
  uint32_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

class PrefixChains {
 public:
  PrefixChains() {
    std::memset(head3_, 0xFF, sizeof head3_);
    std::memset(head4_, 0xFF, sizeof head4_);
  }

  // Chains every start up to p - kMinDistance. A start there is followed by
  // at least six bytes (p has three), so both prefixes can be read.
  void catchUp(const uint8_t* src, uint32_t p) {
    while (next_ + kMinDistance <= p) {
      const uint32_t h3 = hash3(src + next_, true);
      older3_[next_] = head3_[h3];
      head3_[h3] = static_cast<int16_t>(next_);
      const uint32_t h4 = hash4(src + next_);
      older4_[next_] = head4_[h4];
      head4_[h4] = static_cast<int16_t>(next_);
      ++next_;
    }
  }

  // `wordSafe`: eight bytes can be read at p (and so at every earlier start).
  Match find(const uint8_t* src, uint32_t p, uint32_t maxLen, bool wordSafe) const {
    Match best;
    const uint32_t oldest = p > kMaxDistance ? p - kMaxDistance : 0;
    const uint8_t* b = src + p;
    if (maxLen >= 4) {
      best.length = 3;  // only a longer match counts here
      const uint32_t bPrefix = load32(b);
      for (int32_t q = head4_[hash4(b)]; q >= 0 && static_cast<uint32_t>(q) >= oldest;
           q = older4_[q]) {
        const uint32_t distance = p - static_cast<uint32_t>(q);
        const uint32_t limit = distance < maxLen ? distance : maxLen;
        if (limit <= best.length) continue;
        const uint8_t* a = src + q;
        if (a[best.length] != b[best.length] || load32(a) != bPrefix) continue;
        const uint32_t n = agreeing(a, b, limit, wordSafe);
        if (n > best.length) {
          best.length = n;
          best.distance = distance;
          if (n == maxLen) break;
        }
      }
      if (best.distance != 0) return best;
      best.length = 0;
    }
    // No match of four bytes: the nearest three-byte one.
    const bool fourReadable = maxLen >= 4;
    const uint32_t bKey = key3(b, fourReadable);
    for (int32_t q = head3_[hash3(b, fourReadable)]; q >= 0 && static_cast<uint32_t>(q) >= oldest;
         q = older3_[q]) {
      // Every chained start can be read four bytes far.
      if (key3(src + q, true) == bKey) {
        best.length = 3;
        best.distance = p - static_cast<uint32_t>(q);
        break;
      }
    }
    return best;
  }

 private:
  int16_t head3_[kHashSize];
  int16_t head4_[kHashSize];
  int16_t older3_[kDocRecordSize];
  int16_t older4_[kDocRecordSize];
  uint32_t next_ = 0;
};

}  // namespace

uint32_t docCompressRecord(const uint8_t* src, uint8_t* dst, uint32_t length) {
  if (length > kDocRecordSize) length = kDocRecordSize;
  PrefixChains chains;
  uint32_t p = 0;
  uint32_t out = 0;
  bool runOpen = false;
  uint32_t runAt = 0;  // where the open run's count byte is
  uint32_t k = 0;      // bytes in the open run
  int prev = -1;       // the last byte emitted alone, which may pair with a letter

  while (p < length) {
    uint32_t remaining = length - p;
    if (remaining >= 3) {
      uint32_t maxLen = remaining < kMaxMatch ? remaining : kMaxMatch;
      chains.catchUp(src, p);
      Match m = chains.find(src, p, maxLen, remaining >= 8);
      if (m.length >= 3) {
        if (runOpen) {
          dst[runAt] = static_cast<uint8_t>(k);
          runOpen = false;
        }
        dst[out++] = static_cast<uint8_t>(0x80 | (m.distance >> 5));
        dst[out++] = static_cast<uint8_t>(((m.distance << 3) | (m.length - 3)) & 0xFF);
        p += m.length;
        prev = -1;
        continue;
      }
    }

    uint8_t c = src[p++];
    if (prev == 0x20 && c >= 0x40 && c <= 0x7F) {
      // The space just written and this letter become one byte.
      dst[out - 1] = static_cast<uint8_t>(c ^ 0x80);
      if (runOpen) {
        dst[runAt] = static_cast<uint8_t>(k - 1);
        runOpen = false;
      }
      prev = c;
    } else if (!runOpen && c >= 0x09 && c <= 0x7F) {
      dst[out++] = c;
      prev = c;
    } else if (!runOpen) {
      runAt = out++;
      dst[out++] = c;
      runOpen = true;
      k = 1;
      prev = c;
    } else {
      dst[out++] = c;
      prev = c;
      if (++k == 8) {
        dst[runAt] = 8;
        runOpen = false;
        prev = -1;
      }
    }
  }
  if (runOpen) dst[runAt] = static_cast<uint8_t>(k);
  return out;
}
