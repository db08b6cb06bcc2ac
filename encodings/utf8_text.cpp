#include "encodings/utf8_text_internal.h"

bool vlx::isUTF8Text(const uint8_t* bytes, uint32_t length) {
  bool multiByte = false;
  uint32_t k = 0;
  while (k < length) {
    const uint8_t lead = bytes[k++];
    if (lead < 0x80) continue;
    // The number of continuation bytes and the range of the first one, which
    // rules out overlong forms (E0, F0), surrogates (ED) and code points
    // above U+10FFFF (F4); C0, C1 and F5 to FF never occur.
    uint32_t more;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (uint32_t m = 0; m < more; ++m, ++k) {
      if (k == length) return multiByte;  // cut off by the end
      if (bytes[k] < low || bytes[k] > high) return false;
      low = 0x80;
      high = 0xBF;
    }
    multiByte = true;
  }
  return multiByte;
}
