// The tables behind the language group functions, internal to the library.
#pragma once

#include <cstdint>

#include "encodings/lang_groups.h"
namespace vlx {

// A region list: skipOnPalm (leading entries the handheld side leaves out),
// count, then count encoding identifiers.
extern const int32_t langGroupEncsRegionGeneric[3];
extern const int32_t langGroupEncsRegionCE[6];
extern const int32_t langGroupEncsRegionWe[5];
extern const int32_t langGroupEncsRegionCy[7];

constexpr int32_t kLangGroupCount = 7;  // groups 0 to 6 have lists of their own
constexpr int32_t kLangGroupSlots = 5;  // the longest list

// The region list of each group 0 to 6.
extern const int32_t* const langGroupEncs[kLangGroupCount];

// For each group 0 to 6 and each position of its full list: the small-letter
// (index 0) and capital-letter (index 1) byte lists; null past the list.
extern const uint8_t* const langGroupEncSamples[kLangGroupCount][kLangGroupSlots][2];

}  // namespace vlx
