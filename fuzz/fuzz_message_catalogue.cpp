// Fuzzes the reader of compiled message catalogues: any bytes give a
// translation or nothing, without reading outside them. The ids looked up are
// a few the program uses and, to reach every entry, the strings the bytes
// themselves hold at the offsets their original table names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/message_catalogues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* id : {"Vellix Service", "Palm;PDB;e-text;clipboard;", "", "Open…"})
    (void)vlx::translationInCatalogue(bytes, id);
  // Every NUL-ended piece of the bytes as an id, a bounded number of them.
  size_t start = 0;
  for (int n = 0; n < 64 && start < bytes.size(); ++n) {
    const size_t end = bytes.find('\0', start);
    const std::string_view piece = bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (const auto text = vlx::translationInCatalogue(bytes, piece)) {
      if (text->empty() || text->find('\0') != std::string::npos) __builtin_trap();
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}
