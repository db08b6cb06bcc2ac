// Text held by the engine's conversions: a buffer from the C allocator (the
// conversion table may move or free it), and the conversion of such a
// buffer through Unicode. Internal to the library.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "encodings/conversion_table.h"

namespace vlx {

struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using CBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Converts `length` bytes through Unicode one form at a time: the bytes are
// released once decoded and the characters once encoded, so the text is never
// held three times. Nothing when the bytes do not decode or the characters do
// not encode.
inline std::optional<std::string> transcodeThroughUnicode(ConversionTable& table, CBuffer bytes,
                                                          uint32_t length, bool forceLF) {
  std::optional<std::u16string> decoded = table.stringWithBytes(bytes.get(), length);
  bytes.reset();
  if (!decoded) return std::nullopt;
  return table.convertString(*decoded, forceLF);
}

}  // namespace vlx
