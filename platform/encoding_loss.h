// What a lossy encoding could not write in its target encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vlx {

// What a lossy encoding could not write: how many characters became "?", and
// the first few of them, each once, in the order met.
struct EncodingLoss {
  static constexpr size_t kShown = 8;
  uint64_t count = 0;
  std::u16string characters;
  // One character (a code point) lost.
  void note(char32_t c);
  // Characters lost that cannot be named (a form the encoding cannot spell).
  void noteUnnamed(uint64_t n = 1) { count += n; }
  void add(const EncodingLoss& other);
};

}  // namespace vlx
