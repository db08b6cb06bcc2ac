// Names for the encoding ids tests use beside the ones the registry names
// (VLXEncASCII, VLXEncWinWestern, VLXEncUTF8, …), after the registry's short
// names: kEncWinCE is 17, "Win-CE", Central European - Windows; and the
// groups of one encoding.
#pragma once

#include "encodings/lang_groups.h"
#include "encodings/registry.h"

namespace vlx::testing {

inline constexpr VLXEnc kEncISOW = 9;     // ISO-W, Western - ISO
inline constexpr VLXEnc kEncISOCE = 16;   // ISO-CE, Central European - ISO
inline constexpr VLXEnc kEncWinCE = 17;   // Win-CE, Central European - Windows
inline constexpr VLXEnc kEncMacCE = 18;   // Mac-CE, Central European - Mac
inline constexpr VLXEnc kEncISOCy = 32;   // ISO-Cy, Cyrillic - ISO
inline constexpr VLXEnc kEncWinCy = 33;   // Win-Cy, Cyrillic - Windows
inline constexpr VLXEnc kEncMacCy = 34;   // Mac-Cy, Cyrillic - Mac
inline constexpr VLXEnc kEncDOSCy = 36;   // DOS-Cy, Cyrillic - DOS
inline constexpr VLXEnc kEncKOIR = 37;    // KOI-R, Cyrillic - KOI8-R

// The language group of encoding `enc` alone.
constexpr VLXLangGroup singleEncGroup(VLXEnc enc) { return VLXLangGroupSingleEnc + enc; }

}  // namespace vlx::testing
