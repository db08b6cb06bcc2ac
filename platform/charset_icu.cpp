// ICU converters behind the character-set converter. Opening a converter is
// slow, so each one is opened once per thread and kept for the life of the
// thread: a converter holds conversion state and must not be shared between
// threads.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/uchar.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/charset_internal.h"

namespace vlx::charset {
namespace {

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Converter for `icuName`, or null when ICU has none. Failed opens are
// remembered too, so a missing converter is not looked up again.
UConverter* converterFor(const char* icuName) {
  thread_local std::map<std::string, ConverterPtr, std::less<>> cache;
  auto found = cache.find(std::string_view(icuName));
  if (found != cache.end()) return found->second.get();
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(icuName, &status));
  if (U_FAILURE(status)) converter.reset();
  if (converter) {
    // "?" is what a lossy conversion writes for a character the encoding
    // cannot hold.
    ucnv_setSubstChars(converter.get(), "?", 1, &status);
    if (U_FAILURE(status)) converter.reset();
  }
  UConverter* result = converter.get();
  cache.emplace(icuName, std::move(converter));
  return result;
}

// Writes "?" for a character the encoding cannot hold, as the substitute
// callback does, and counts it. An invisible character (a default ignorable
// code point, such as a zero width space) is left out by that callback
// rather than written as "?": nothing a reader sees is lost.
void countingSubstitute(const void* context, UConverterFromUnicodeArgs* args, const UChar* codeUnits,
                        int32_t length, UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* err) {
  const bool invisible = reason == UCNV_UNASSIGNED && u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
  if (reason <= UCNV_IRREGULAR && context != nullptr && !invisible) {
    auto* loss = static_cast<EncodingLoss*>(const_cast<void*>(context));
    if (reason == UCNV_UNASSIGNED)
      loss->note(static_cast<char32_t>(codePoint));
    else
      loss->note(0xFFFD);  // an unpaired surrogate
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, err);
}

// Shift_JIS and EUC-JP here follow Microsoft's mapping of JIS X 0208, which
// gives seven of its characters other code points than the standard does
// (FF5E for the wave dash 301C, and so on). Text with the standard
// characters holds the same JIS characters: they are written as the
// Microsoft ones, so that both forms convert into the encoding.
constexpr std::pair<char16_t, char16_t> kJisStandardToMicrosoft[] = {
    {u'\u00A2', u'\uFFE0'},  // cent sign
    {u'\u00A3', u'\uFFE1'},  // pound sign
    {u'\u00AC', u'\uFFE2'},  // not sign
    {u'\u2014', u'\u2015'},  // em dash -> horizontal bar
    {u'\u2016', u'\u2225'},  // double vertical line -> parallel to
    {u'\u2212', u'\uFF0D'},  // minus sign -> fullwidth hyphen-minus
    {u'\u301C', u'\uFF5E'},  // wave dash -> fullwidth tilde
};

bool followsMicrosoftJis(std::string_view icuName) { return icuName == "Shift_JIS" || icuName == "EUC-JP"; }

char16_t microsoftJis(char16_t c) {
  for (const auto& [standard, microsoft] : kJisStandardToMicrosoft)
    if (c == standard) return microsoft;
  return c;
}

// `text`, or in `copy` the text with the standard characters replaced.
std::u16string_view withMicrosoftJis(std::u16string_view text, std::u16string& copy) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (microsoftJis(text[i]) == text[i]) continue;
    copy.assign(text);
    for (size_t j = i; j < copy.size(); ++j) copy[j] = microsoftJis(copy[j]);
    return copy;
  }
  return text;
}

}  // namespace

bool icuAvailable(const char* icuName) { return converterFor(icuName) != nullptr; }

const char* icuCanonicalName(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  const char* canonical = ucnv_getAlias(name, 0, &status);
  return U_FAILURE(status) ? nullptr : canonical;
}

// The room to give an encoded text first: exact for a single-byte encoding
// (one byte a unit at most) and for UTF-8 (an unpaired surrogate counted as
// three bytes, the most its substitute takes), else an eighth more than one
// byte a unit.
size_t encodedSizeGuess(const char* icuName, std::u16string_view text, size_t maxBytes) {
  if (maxBytes == 1) return text.size() + 16;
  if (std::string_view(icuName) == "UTF-8") {
    size_t bytes = 16;
    for (char16_t unit : text) bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    return bytes;  // a surrogate pair: 3 + 3 for its 4 bytes
  }
  return text.size() + text.size() / 8 + 16;
}

// Both directions convert in one call into a buffer sized for the common
// case (one UTF-16 unit per byte; one byte per unit, more for a multi-byte
// encoding) and grown by half when the converter asks for more, so a text
// needs little more memory than its result.
std::optional<std::u16string> icuDecode(const char* icuName, const uint8_t* bytes, size_t length) {
  UConverter* converter = converterFor(icuName);
  if (converter == nullptr) return std::nullopt;
  if (length == 0) return std::u16string();
  if (length > static_cast<size_t>(INT32_MAX / 2 - 16)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  std::u16string out(length + 16, u'\0');
  const char* source = reinterpret_cast<const char*>(bytes);
  const char* sourceLimit = source + length;
  size_t produced = 0;
  for (;;) {
    UChar* target = reinterpret_cast<UChar*>(out.data()) + produced;
    status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, reinterpret_cast<UChar*>(out.data()) + out.size(), &source,
                   sourceLimit, nullptr, true, &status);
    produced = static_cast<size_t>(target - reinterpret_cast<UChar*>(out.data()));
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() + out.size() / 2 + 16);
  }
  ucnv_resetToUnicode(converter);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(produced);
  return out;
}

std::optional<std::string> icuEncode(const char* icuName, std::u16string_view text,
                                     bool allowLossy, EncodingLoss* loss) {
  UConverter* converter = converterFor(icuName);
  if (converter == nullptr) return std::nullopt;
  if (text.empty()) return std::string();
  std::u16string mapped;
  if (followsMicrosoftJis(icuName)) text = withMicrosoftJis(text, mapped);
  const size_t maxBytes = static_cast<size_t>(ucnv_getMaxCharSize(converter));
  if (text.size() > static_cast<size_t>(INT32_MAX) / (maxBytes + 1) - 16) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  if (allowLossy && loss != nullptr) {
    ucnv_setFromUCallBack(converter, countingSubstitute, loss, nullptr, nullptr, &status);
  } else if (allowLossy) {
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                          &status);
  } else {
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
  }
  std::string out(encodedSizeGuess(icuName, text, maxBytes), '\0');
  const UChar* source = reinterpret_cast<const UChar*>(text.data());
  const UChar* sourceLimit = source + text.size();
  size_t produced = 0;
  for (;;) {
    char* target = out.data() + produced;
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter, &target, out.data() + out.size(), &source, sourceLimit, nullptr,
                     true, &status);
    produced = static_cast<size_t>(target - out.data());
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    out.resize(out.size() + out.size() / 2 + 16);
  }
  ucnv_resetFromUnicode(converter);
  if (U_FAILURE(status)) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace vlx::charset
