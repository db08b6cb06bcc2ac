// FictionBook: the text of every <body> in order (the main text, then the
// notes body). The description (title, authors, annotation) and embedded
// binaries contribute nothing; the book's title is in the body's own <title>.
// Titles, paragraphs, verses, epigraphs and text authors become lines; table
// rows lines of tab-separated cells; empty-line adds nothing. A reference to
// an entity the file does not declare stands for nothing (the help files of
// e-book readers are full of them); no entity is ever expanded. The titles of
// the main body's sections are headings, of the section's depth.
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

int readFb2(std::string_view data, std::u16string& text, const Limits&, std::vector<TextHeading>* headings) {
  XmlDoc doc = parseXml(data, true);
  if (doc == nullptr) return VLXErrDamaged;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!isElement(root, "FictionBook")) return VLXErrDamaged;
  TextBuilder out;
  int bodies = 0;
  for (xmlNode* body = root->children; body != nullptr; body = body->next) {
    if (!isElement(body, "body")) continue;
    ++bodies;
    int sections = 0;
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
          if (name == "section") ++sections;
          // The first paragraph of a section's title, in the main body.
          if (bodies == 1 && sections > 0 && name == "p" && isElement(n->parent, "title") &&
              isElement(n->parent->parent, "section")) {
            xmlNode* before = n->prev;
            while (before != nullptr && before->type != XML_ELEMENT_NODE) before = before->prev;
            if (before == nullptr) out.beginHeading(sections);
          }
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
            if (name == "section" && sections > 0) --sections;
            out.endParagraph();
          }
        });
  }
  if (bodies == 0) return VLXErrDamaged;
  text = out.take(headings);
  return 0;
}

}  // namespace vlx::docreader
