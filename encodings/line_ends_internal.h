// The force-LF line-end rule, shared by the conversion table (over source
// bytes, mapping the others) and by string encoding (over encoded bytes or
// UTF-16 units).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "encodings/registry.h"
#include "platform/encoding_loss.h"

namespace vlx {

// One pass from `in` to `out` (which may be `in`: `write` trails `read`). A CR LF pair
// and a lone CR each become one LF; every other unit is written as `map`
// gives it. Returns the new length (never longer).
template <typename Unit, typename Map>
size_t lineEndsToLF(const Unit* in, size_t length, Unit* out, Map map) {
  size_t write = 0;
  for (size_t read = 0; read < length; ++read) {
    Unit unit = in[read];
    if (unit == Unit('\r')) {
      if (read + 1 < length && in[read + 1] == Unit('\n')) ++read;
      out[write++] = Unit('\n');
    } else {
      out[write++] = map(unit);
    }
  }
  return write;
}

// The same in place.
template <typename Unit, typename Map>
size_t lineEndsToLF(Unit* units, size_t length, Map map) {
  return lineEndsToLF(static_cast<const Unit*>(units), length, units, map);
}

template <typename Unit>
size_t lineEndsToLF(Unit* units, size_t length) {
  return lineEndsToLF(units, length, [](Unit unit) { return unit; });
}

// NSStringTAVOAdditionsDataForceLF::dataUsingEncoding, counting in `loss` what a
// lossy encoding could not write.
std::optional<std::string> encodeForceLF(const std::u16string& string, NSStringEncoding encoding,
                                         bool allowLossyConversion, bool forceLF, EncodingLoss* loss);

}  // namespace vlx
