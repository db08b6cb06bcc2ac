// Reads any bytes as an OpenDocument archive; or, when it does not start like one, as the
// content part of an otherwise sound one.
#include "fuzz_doc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vlx::docreader::Format;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  if (docfuzz::isRawArchive(input))
    docfuzz::readAs(Format::Odt, input);
  else
    docfuzz::readAs(Format::Odt, docfuzz::archiveOf({{"content.xml", input.substr(1)}}));
  return 0;
}
