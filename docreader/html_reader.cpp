// HTML and XHTML files: the declared charset, libxml2's parser, the body's text.
#include "docreader/docreader_internal.h"
#include "docreader/html_text_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

int readHtml(std::string_view data, std::u16string& text, const Limits&, std::vector<TextHeading>* headings) {
  XmlDoc doc = parseHtmlDocument(data);
  if (doc == nullptr) {
    // The parser makes no document of a blank file: that is an empty text.
    bool blank = data.find_first_not_of(" \t\r\n\f") == std::string_view::npos;
    text.clear();
    return blank ? 0 : VLXErrDamaged;
  }
  TextBuilder out;
  appendHtmlText(doc.get(), out);
  text = out.take(headings);
  return 0;
}

}  // namespace vlx::docreader
