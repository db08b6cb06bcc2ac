// FictionBook: the text of every <body> in order (the main text, then the
// notes body). The description (title, authors, annotation) and embedded
// binaries contribute nothing; the book's title is in the body's own <title>.
// Titles, paragraphs, verses, epigraphs and text authors become lines; table
// rows lines of tab-separated cells; empty-line adds nothing.
#include <string>

#include "docreader/docreader_internal.h"
#include "docreader/text_builder_internal.h"
#include "docreader/xml_tree_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {

bool isFb2Block(std::string_view name) {
  for (std::string_view block : {"body", "section", "title", "subtitle", "p", "v", "text-author", "epigraph",
                                 "cite", "poem", "stanza", "annotation", "date", "table", "empty-line"})
    if (name == block) return true;
  return false;
}

}  // namespace

int readFb2(std::string_view data, std::u16string& text, const Limits&) {
  XmlDoc doc = parseXml(data);
  if (doc == nullptr) return VLXErrDamaged;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!isElement(root, "FictionBook")) return VLXErrDamaged;
  TextBuilder out;
  int bodies = 0;
  for (xmlNode* body = root->children; body != nullptr; body = body->next) {
    if (!isElement(body, "body")) continue;
    ++bodies;
    walkTree(
        body,
        [&](xmlNode* n) {
          if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            out.appendUtf8Collapsed(textOf(n));
            return false;
          }
          if (n->type != XML_ELEMENT_NODE) return false;
          std::string_view name = localName(n);
          if (name == "binary" || name == "image") return false;
          if (isFb2Block(name)) out.endParagraph();
          if (name == "td" || name == "th") out.enterCell();
          return true;
        },
        [&](xmlNode* n) {
          if (n->type != XML_ELEMENT_NODE) return;
          std::string_view name = localName(n);
          if (name == "td" || name == "th") {
            out.leaveCell();
            out.endCell();
          } else if (name == "tr") {
            out.endRow();
          } else if (isFb2Block(name)) {
            out.endParagraph();
          }
        });
  }
  if (bodies == 0) return VLXErrDamaged;
  text = out.take();
  return 0;
}

}  // namespace vlx::docreader
