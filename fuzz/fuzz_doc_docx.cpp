// Reads any bytes as a Word archive; or, when it does not start like one, as the document
// part, the footnotes part or the style sheet of an otherwise sound one.
#include "fuzz_doc_reader.h"

namespace {
const char kRels[] =
    "<Relationships><Relationship Type=\"x/footnotes\" Target=\"footnotes.xml\"/><Relationship Type=\"x/styles\" "
    "Target=\"styles.xml\"/></Relationships>";
const char kDocument[] =
    "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>x</w:t><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
    "</w:body></w:document>";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vlx::docreader::Format;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  std::string_view rest = input.substr(1);
  if (docfuzz::isRawArchive(input)) {
    docfuzz::readAs(Format::Docx, input);
    return 0;
  }
  switch (input[0] % 3) {
    case 0: docfuzz::readAs(Format::Docx, docfuzz::archiveOf({{"word/document.xml", rest}})); break;
    case 2:
      docfuzz::readAs(Format::Docx, docfuzz::archiveOf({{"word/document.xml", kDocument},
                                                        {"word/_rels/document.xml.rels", kRels},
                                                        {"word/styles.xml", rest}}));
      break;
    default:
      docfuzz::readAs(Format::Docx, docfuzz::archiveOf({{"word/document.xml", kDocument},
                                                        {"word/_rels/document.xml.rels", kRels},
                                                        {"word/footnotes.xml", rest}}));
      break;
  }
  return 0;
}
