// List item markers of word-processor documents, whose numbering is defined in
// styles rather than stored as text.
#pragma once

#include <string>
#include <string_view>

namespace vlx::docreader {

enum class NumberStyle { Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

// The style of a Word numFmt ("decimal", "lowerLetter", …) or an OpenDocument
// num-format ("1", "a", "A", "i", "I"); false for bullets, none and unknown ones.
bool numberStyleOf(std::string_view format, NumberStyle& style);
// `n` written in `style`: 3, c, C, iii, III.
std::string formatListNumber(long n, NumberStyle style);

// List levels and start values beyond this are not meaningful; they are
// clamped to it.
inline constexpr long kListNumberLimit = 100000;

inline constexpr std::string_view kBulletMarker = "\u2022 ";

}  // namespace vlx::docreader
