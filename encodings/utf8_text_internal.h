// Recognising UTF-8: the guesser's first rule, and the sampler's test of
// whether a database's text reads as UTF-8.
#pragma once

#include <cstdint>

namespace vlx {

// True when the `length` bytes at `bytes` are UTF-8 holding at least one
// whole sequence of two or more bytes. The form is strict: no overlong
// sequence, no surrogate (U+D800 to U+DFFF), nothing above U+10FFFF, no
// continuation byte without its lead; only a sequence cut off by the end of
// the bytes may be incomplete.
bool isUTF8Text(const uint8_t* bytes, uint32_t length);

}  // namespace vlx
