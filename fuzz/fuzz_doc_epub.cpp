// Reads any bytes as an EPUB archive; or, when it does not start like one, as the package
// document or a chapter of an otherwise sound EPUB.
#include "fuzz_doc_reader.h"

namespace {
const char kContainer[] =
    "<container><rootfiles><rootfile full-path=\"OPS/p.opf\"/></rootfiles></container>";
const char kPackage[] =
    "<package><manifest><item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
    "<spine><itemref idref=\"c\"/></spine></package>";
const char kChapter[] = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vlx::docreader::Format;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  std::string_view rest = input.substr(1);
  if (docfuzz::isRawArchive(input)) {
    docfuzz::readAs(Format::Epub, input);
    return 0;
  }
  switch (input[0] % 2) {
    case 0:
      docfuzz::readAs(Format::Epub, docfuzz::archiveOf({{"META-INF/container.xml", kContainer},
                                                        {"OPS/p.opf", rest}, {"OPS/c.xhtml", kChapter}}));
      break;
    default:
      docfuzz::readAs(Format::Epub, docfuzz::archiveOf({{"META-INF/container.xml", kContainer},
                                                        {"OPS/p.opf", kPackage}, {"OPS/c.xhtml", rest}}));
      break;
  }
  return 0;
}
