// Reads any bytes as a FictionBook document.
#include "fuzz_doc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  docfuzz::readAs(vlx::docreader::Format::Fb2, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
