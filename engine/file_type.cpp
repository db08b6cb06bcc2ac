// Typing files by the extension of their name.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/file_type.h"
#include "platform/localization.h"
#include "platform/path_utils.h"
#include "platform/ui.h"

namespace {

// The platform's text document types come from the backend installed at the
// time of each lookup, so a front end that installs its backend after an early
// lookup is still followed. Asking is serialized: a backend need not answer
// from several threads at once.
std::mutex genTxtTypesMutex;

std::vector<std::u16string> genTxtTypes() {
  std::lock_guard<std::mutex> lock(genTxtTypesMutex);
  return vlx::platformBackend().textDocumentTypes();
}


std::u16string lowerCased(const std::string& utf8) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  text.toLower(icu::Locale::getRoot());
  return std::u16string(reinterpret_cast<const char16_t*>(text.getBuffer()),
                        static_cast<size_t>(text.length()));
}

}  // namespace

VLXType VLXTypeOfFile(const std::string& path) {
  std::u16string extension = lowerCased(vlx::pathExtension(path));
  if (extension == u"pdb") return VLXTypeDatabase;
  if (extension == u"txt" || extension == u"text") return VLXTypeText;
  const std::vector<std::u16string> types = genTxtTypes();
  // Exact comparison: a list entry with capitals never matches.
  if (std::find(types.begin(), types.end(), extension) != types.end())
    return VLXTypeOtherText;
  return VLXTypeUnsupported;
}
