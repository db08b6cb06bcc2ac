// The stripped count of a database's sample, for docGuessEncoding and its tests.
#pragma once

#include <cstdint>

#include "engine/doc_format.h"

namespace vlx {

// The bytes passed over to gather a sample: 0 without `docHeader` (a text
// file); for a database `charsReadForSample`, scaled by the compression when
// the text is compressed, in 64 bits from the 64-bit `fileSize` (see
// docGuessEncoding).
uint32_t docStrippedASCIILength(const DocHeaderType* docHeader, uint32_t charsReadForSample,
                                uint64_t fileSize);

}  // namespace vlx
