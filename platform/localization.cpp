#include "platform/localization.h"

#include <libintl.h>
#include <unicode/ustring.h>

#include "vellix_config.h"

namespace vlx {
namespace {

constexpr char kTextDomain[] = "vellix";

// When the library is loaded: its catalogues are where they were installed,
// and its texts come back in UTF-8 whatever the locale's character set. Done
// before any program's main, so a program that binds the domain elsewhere
// (the tests, to the build's catalogues) has the last word.
[[maybe_unused]] const bool domainBound = [] {
  bindtextdomain(kTextDomain, VELLIX_LOCALEDIR);
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  return true;
}();

}  // namespace

std::u16string localizedString(const char* englishKey) {
  if (englishKey == nullptr) return {};
  // An empty key would make gettext return the catalogue header.
  if (*englishKey == '\0') return {};
  // The library's own domain, not the program's: a program linking the
  // library shows its texts translated without taking the domain over.
  return utf8ToUtf16(dgettext(kTextDomain, englishKey));
}

std::u16string utf8ToUtf16(const std::string& text) {
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
  std::string out(text.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace vlx
