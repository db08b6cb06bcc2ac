// What a lossy encoding does before it gives up on a character: composition
// (NFC) and the plain forms of typographic characters.
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>

#include "platform/charset_internal.h"

namespace vlx {
namespace {

struct PlainForm {
  char32_t c;
  const char16_t* form;
};

// Sorted by character.
constexpr std::array<PlainForm, 50> kPlainForms{{
    {0x00A0, u" "},     // no-break space
    {0x00A9, u"(C)"},   // copyright sign
    {0x00AB, u"\""},    // left-pointing double angle quotation mark
    {0x00AD, u""},      // soft hyphen
    {0x00AE, u"(R)"},   // registered sign
    {0x00BB, u"\""},    // right-pointing double angle quotation mark
    {0x2000, u" "},     // en quad
    {0x2001, u" "},     // em quad
    {0x2002, u" "},     // en space
    {0x2003, u" "},     // em space
    {0x2004, u" "},     // three-per-em space
    {0x2005, u" "},     // four-per-em space
    {0x2006, u" "},     // six-per-em space
    {0x2007, u" "},     // figure space
    {0x2008, u" "},     // punctuation space
    {0x2009, u" "},     // thin space
    {0x200A, u" "},     // hair space
    {0x200B, u""},      // zero width space
    {0x2010, u"-"},     // hyphen
    {0x2011, u"-"},     // non-breaking hyphen
    {0x2012, u"-"},     // figure dash
    {0x2013, u"-"},     // en dash
    {0x2014, u"-"},     // em dash
    {0x2015, u"-"},     // horizontal bar
    {0x2018, u"'"},     // left single quotation mark
    {0x2019, u"'"},     // right single quotation mark
    {0x201A, u"'"},     // single low-9 quotation mark
    {0x201B, u"'"},     // single high-reversed-9 quotation mark
    {0x201C, u"\""},    // left double quotation mark
    {0x201D, u"\""},    // right double quotation mark
    {0x201E, u"\""},    // double low-9 quotation mark
    {0x201F, u"\""},    // double high-reversed-9 quotation mark
    {0x2022, u"*"},     // bullet
    {0x2026, u"..."},   // horizontal ellipsis
    {0x202F, u" "},     // narrow no-break space
    {0x2032, u"'"},     // prime
    {0x2033, u"\""},    // double prime
    {0x2039, u"<"},     // single left-pointing angle quotation mark
    {0x203A, u">"},     // single right-pointing angle quotation mark
    {0x2043, u"-"},     // hyphen bullet
    {0x205F, u" "},     // medium mathematical space
    {0x2060, u""},      // word joiner
    {0x20AC, u"EUR"},   // euro sign
    {0x2122, u"(TM)"},  // trade mark sign
    {0x2212, u"-"},     // minus sign
    {0x3000, u" "},     // ideographic space
    {0xFB00, u"ff"},    // latin small ligature ff
    {0xFB01, u"fi"},    // latin small ligature fi
    {0xFB02, u"fl"},    // latin small ligature fl
    {0xFEFF, u""},      // zero width no-break space (byte order mark)
}};

}  // namespace

std::optional<std::u16string_view> plainFormOf(char32_t c) {
  auto found = std::lower_bound(kPlainForms.begin(), kPlainForms.end(), c,
                                [](const PlainForm& entry, char32_t key) { return entry.c < key; });
  if (found == kPlainForms.end() || found->c != c) return std::nullopt;
  return std::u16string_view(found->form);
}

namespace charset {

std::optional<std::u16string> composed(std::u16string_view text) {
  if (text.size() > static_cast<size_t>(INT32_MAX / 2)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto* units = reinterpret_cast<const UChar*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  if (unorm2_isNormalized(nfc, units, length, &status) || U_FAILURE(status)) return std::nullopt;
  std::u16string out(text.size() + 16, u'\0');
  for (;;) {
    status = U_ZERO_ERROR;
    const int32_t n = unorm2_normalize(nfc, units, length, reinterpret_cast<UChar*>(out.data()),
                                       static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(n));
      continue;
    }
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(n));
    return out;
  }
}

}  // namespace charset
}  // namespace vlx
