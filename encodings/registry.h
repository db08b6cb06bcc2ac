// The encoding registry: Vellix's own encoding identifiers, their names, short
// names, platforms and the platform character-set converter's two numberings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/export.h"
#include "platform/string_encoding.h"

// Encoding identifier of Vellix's own numbering (stored in preferences; fixed).
typedef int32_t VLXEnc;
// 1 the computer (text files), 2 the Palm handheld (databases), 0 neither.
typedef int32_t VLXPlatform;

enum : VLXEnc {
  VLXEncNone = 0,         // no encoding / not set
  VLXEncCannotGuess = -2, // the guesser could not decide
  VLXEncFiltered = 256,   // the text already is a decoded Unicode string
  VLXEncASCII = 8,
  VLXEncWinWestern = 10,
  VLXEncMacWestern = 11,
  VLXEncUTF16 = 168,
  VLXEncUTF8 = 169,
};

enum : VLXPlatform { VLXPlatformAny = 0, VLXPlatformComputer = 1, VLXPlatformPalm = 2 };

// The character-set converter's number for `enc` (NSStringEncoding
// numbering), or 0 for an id that is not listed.
VLX_API NSStringEncoding VLXEncToNSStringEncoding(VLXEnc enc);
// The same in the CFStringEncoding numbering, or kCFStringEncodingInvalidId.
VLX_API CFStringEncoding VLXEncToCFStringEncoding(VLXEnc enc);
// Whether `enc` is listed and the converter on this machine can convert it.
VLX_API bool VLXEncIsAvailable(VLXEnc enc);
// The listed id of a converter number, the first in the registry's order when
// several share it; 0 for 0 and for a number no id has.
VLX_API VLXEnc VLXEncFromNSStringEncoding(NSStringEncoding nsEnc);
VLX_API VLXEnc VLXEncFromCFStringEncoding(CFStringEncoding cfEnc);
// Display name (localized long name; "cannot guess" for -2, "filtered" for
// 256), or "unknown <id>". Owned by the caller.
VLX_API std::u16string VLXEncName(VLXEnc enc);
// Short name (as used in file names, e.g. "Win-CE"), or the id as decimal
// text in a buffer of the calling thread overwritten by its next such call.
// Never null.
VLX_API const char* VLXEncShortNameCString(VLXEnc enc);
// The id whose short name is `text` (with `prefix` non-zero: whose short name
// `text` starts with), trying ids 1 to 255 in order; 0 when none is, or for
// null.
VLX_API VLXEnc VLXEncFromShortNameCString(const char* text, int prefix);
// VLXPlatformComputer for an encoding only the computer uses (it cannot be a
// database's), VLXPlatformAny for every other id.
VLX_API VLXPlatform VLXEncPlatform(VLXEnc enc);
// The id of the older 1.5 numbering's `v15enc` (found in old preference
// files): 1 to 5 the Central European, Western and ASCII encodings, 16 UTF-16,
// 17 UTF-8; -2, 0 and 256 as they are; 0 for anything else.
VLX_API VLXEnc VLXEncFromVLXV15enc(VLXEnc v15enc);
// The handheld encoding the Zentra encoding chooser tool has stored ("Encoding"
// of its domain org.zentra.EncodingChooser, else "enc_saved" of org.zentra.Zentra),
// or 0 when neither is found. Reads the settings files afresh at every call.
VLX_API VLXEnc VLXEncFromZentra(void);
