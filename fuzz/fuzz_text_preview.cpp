// Shows arbitrary bytes as the encoding question's preview does, in one of
// the 46 encodings (chosen by the first byte; the second tells whether more
// text follows), and checks that nothing but newline and tab of the control
// characters comes out.
#include <cstdlib>
#include <string>

#include "app/text_preview.h"
#include "encodings/registry_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  auto all = vlx::registry::all();
  const VLXEnc enc = all[data[0] % all.size()].id;
  const bool more = (data[1] & 1) != 0;
  const vlx::TextStart start{std::string(reinterpret_cast<const char*>(data + 2), size - 2), more};
  for (char16_t c : vlx::previewText(start, enc)) {
    if ((c < 0x20 && c != u'\n' && c != u'\t') || (c >= 0x7F && c <= 0x9F)) std::abort();
  }
  return 0;
}
