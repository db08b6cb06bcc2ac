// The character-set converter: decodes bytes of any of Vellix's encodings into
// UTF-16 and encodes UTF-16 back, keyed by the two platform numberings of
// encodings (NSStringEncoding and CFStringEncoding).
//
// Most encodings go through ICU converters (one cached converter per ICU name
// and thread, so threads convert at once without sharing one). Mac Arabic, Hebrew and Thai,
// which ICU lacks, use byte tables embedded in the library at build time from
// platform/charsets/. DOS code page 866 uses a byte table built from ICU's
// ibm-866 with the plain ASCII meaning of the bytes 0x1A, 0x1C and 0x7F (ICU
// swaps them like the IBM PC control-character convention). Raw GB 2312 and
// KS C 5601 go through their EUC forms; UTF-16 is handled here directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding_loss.h"
#include "platform/string_encoding.h"

namespace vlx {

// NSStringEncoding -> CFStringEncoding: the fixed pairs for the encodings that
// have an NS constant of their own, otherwise the NS value with its high bit
// cleared; kCFStringEncodingInvalidId for any other value without the high bit.
CFStringEncoding nsToCFStringEncoding(NSStringEncoding nsEnc);
// CFStringEncoding -> NSStringEncoding: the fixed pairs, otherwise
// 0x80000000 | cf; 0 for kCFStringEncodingInvalidId.
NSStringEncoding cfToNSStringEncoding(CFStringEncoding cfEnc);

// The encoding a character set name (as the C library or IANA spells it:
// "UTF-8", "ISO-8859-2", "KOI8-R", "CP1251") stands for; 0 when none of the
// supported encodings is that character set.
NSStringEncoding nsEncodingOfCharsetName(const char* name);

// Whether the converter supports the encoding on this machine.
bool isEncodingSupported(NSStringEncoding nsEnc);

// Decodes `length` bytes. Nothing when the encoding is unsupported or the
// bytes are not valid in it (malformed, truncated or unmapped sequences).
// UTF-16 honours either byte order mark and reads text without one as
// big-endian; the mark is not part of the result.
std::optional<std::u16string> decodeBytes(NSStringEncoding nsEnc, const uint8_t* bytes,
                                          size_t length);

// Encodes `text`. Without `allowLossy`, a character the encoding cannot hold
// (or an unpaired surrogate) makes the call give nothing. With it, a text the
// encoding cannot hold as it is is first composed (NFC: the Angstrom sign
// becomes the letter A with ring, which Western encodings hold), then each
// character that has a plain form and that the encoding lacks gets it (see
// plainFormOf), and what remains is written as "?" and counted in `loss` when
// given. Nothing when the encoding is unsupported. UTF-16 is written with the
// byte order mark FE FF and big-endian code units.
std::optional<std::string> encodeString(NSStringEncoding nsEnc, std::u16string_view text,
                                        bool allowLossy, EncodingLoss* loss = nullptr);

// The plain form a typographic character takes in an encoding that lacks it:
// curly quotes straight, dashes and the minus sign "-", the ellipsis "...",
// no-break and other spaces a space, the bullet "*", and the like (the README
// lists them); empty for an invisible one that is left out (zero-width space,
// soft hyphen, byte order mark); nothing for a character that has none.
std::optional<std::u16string_view> plainFormOf(char32_t c);

}  // namespace vlx
