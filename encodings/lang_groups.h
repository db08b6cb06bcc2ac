// Language groups: for each group the candidate encodings on the computer and
// on the handheld side, the basic encoding to fall back on, and for every
// candidate the bytes that the group's characteristic letters take in it.
//
// Groups: 0 generic, 1 Central European (Czech and Slovak), 2 Nordic,
// 3 German, 4 French, 5 Spanish and Portuguese, 6 Cyrillic (Russian), and
// 256 + e, a group of the single encoding e.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encodings/registry.h"
#include "platform/export.h"

typedef int32_t VLXLangGroup;

enum : VLXLangGroup {
  VLXLangGroupGeneric = 0,
  VLXLangGroupCE = 1,
  VLXLangGroupNordic = 2,
  VLXLangGroupGerman = 3,
  VLXLangGroupFrench = 4,
  VLXLangGroupSpanishPortuguese = 5,
  VLXLangGroupCyrillic = 6,
  VLXLangGroupSingleEnc = 256,  // 256 + e: the group of encoding e alone
};

// Number of candidate encodings of `group` on `platform` (2 the handheld,
// anything else the computer). Groups 256 + e count 1 on the computer and 0 on
// the handheld; undefined groups have no candidates.
VLX_API uint32_t VLXLangGroupEncCount(VLXLangGroup group, VLXPlatform platform);

// Candidate `index` of `group` on `platform`. A group 256 + e ignores the index
// and gives e, or 10 ("Western - Windows/Palm") on the handheld when e is a
// computer-only encoding. Group 0 on the handheld has no candidates; its basic
// index there gives 0. Anything outside the tables gives 0 (no encoding).
VLX_API VLXEnc VLXLangGroupEnc(VLXLangGroup group, VLXPlatform platform, uint32_t index);

// Index of the basic encoding, always asked for with platform 2: 2 for group 1
// (17), 1 for group 6 (33), 0 for every other group.
VLX_API uint32_t VLXLangGroupEncBasicIdx(VLXLangGroup group);

// The characteristic bytes of `group` in encoding `enc` as a read-only
// NUL-terminated string: the small letters for `list` 0, the capitals
// otherwise. A group 256 + e gives the empty string; an encoding that is not
// among the group's entries, or an undefined group, gives null.
VLX_API const uint8_t* VLXLangGroupEncSample(VLXLangGroup group, VLXEnc enc, int32_t list);

// Encodings that hold every character of `text` (the plain forms of
// typographic characters counting as held), for a file on `platform`
// (VLXPlatformPalm: a database; otherwise a text file), best first: UTF-8
// for a text file, then the candidates of the language groups in order, each
// group's basic encoding before its others, then every other encoding. At
// most `most` of them.
std::vector<VLXEnc> VLXEncsHoldingText(const std::u16string& text, VLXPlatform platform, size_t most);
