// OpenDocument text: the office:text body of content.xml. Paragraphs and
// headings become lines (white space collapsed as the format prescribes,
// text:s for kept blanks), table rows lines of tab-separated cells. A note
// keeps its citation in the text and its body follows the body text under the
// same citation. Annotations, tracked changes, generated tables of contents and
// the metadata (meta.xml) contribute nothing; list items carry no marker
// (their labels live in the list styles).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "platform/docreader/docreader_internal.h"
#include "platform/docreader/text_builder_internal.h"
#include "platform/docreader/xml_tree_internal.h"
#include "platform/docreader/zip_archive_internal.h"

namespace vlx::docreader {

namespace {

class OdtWalker {
 public:
  explicit OdtWalker(TextBuilder& out) : out_(out) {}

  bool enter(xmlNode* n) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (paragraphs_ > 0) out_.appendUtf8Collapsed(textOf(n));
      return false;
    }
    if (n->type != XML_ELEMENT_NODE) return false;
    std::string_view name = localName(n);
    if (name == "annotation" || name == "tracked-changes" || name == "table-of-content" ||
        name == "sequence-decls" || name == "variable-decls" || name == "user-field-decls" ||
        name == "forms" || name == "desc" || name == "title" || name == "illustration-index" ||
        name == "alphabetical-index" || name == "bibliography" || name == "user-index" ||
        name == "object-index" || name == "table-index")
      return false;
    if (name == "p" || name == "h") {
      out_.endParagraph();
      ++paragraphs_;
    } else if (name == "s") {
      long count = 1;
      try {
        std::string c = attribute(n, "c");
        if (!c.empty()) count = std::clamp(std::stol(c), 1L, 1000L);
      } catch (...) {
      }
      for (long i = 0; i < count; ++i) out_.append(u' ');
      return false;
    } else if (name == "tab") {
      out_.append(u'\t');
      return false;
    } else if (name == "line-break") {
      out_.lineBreak();
      return false;
    } else if (name == "note-citation") {
      citation_ = textContent(n);
    } else if (name == "note-body") {
      saved_.push_back(paragraphs_);
      paragraphs_ = 0;
      out_.beginNote();
      if (!citation_.empty()) out_.setLinePrefixUtf8(citation_ + " ");
    } else if (name == "table-cell" || name == "covered-table-cell") {
      out_.enterCell();
    }
    return true;
  }

  void leave(xmlNode* n) {
    if (n->type != XML_ELEMENT_NODE) return;
    std::string_view name = localName(n);
    if (name == "p" || name == "h") {
      if (paragraphs_ > 0) --paragraphs_;
      out_.endParagraph();
    } else if (name == "note-body") {
      out_.endNote();
      paragraphs_ = saved_.empty() ? 0 : saved_.back();
      if (!saved_.empty()) saved_.pop_back();
    } else if (name == "table-cell" || name == "covered-table-cell") {
      out_.leaveCell();
      out_.endCell();
    } else if (name == "table-row") {
      out_.endRow();
    }
  }

 private:
  TextBuilder& out_;
  int paragraphs_ = 0;  // open text:p or text:h elements
  std::vector<int> saved_;
  std::string citation_;
};

}  // namespace

int readOdt(std::string_view data, std::u16string& text, const Limits& limits) {
  ZipArchive zip(data, limits.maxInflatedBytes);
  if (zip.status() != 0) return zip.status();
  std::string content;
  if (int rc = zip.read("content.xml", content)) return rc;
  XmlDoc doc = parseXml(content);
  if (doc == nullptr) return VLXErrDamaged;
  xmlNode* body = nullptr;
  walkTree(
      xmlDocGetRootElement(doc.get()),
      [&](xmlNode* n) {
        if (body == nullptr && isElement(n, "text")) body = n;
        return body == nullptr && n->type == XML_ELEMENT_NODE && !isElement(n, "automatic-styles");
      },
      [](xmlNode*) {});
  if (body == nullptr) return VLXErrDamaged;
  TextBuilder out;
  OdtWalker walker(out);
  walkTree(
      body, [&](xmlNode* n) { return walker.enter(n); }, [&](xmlNode* n) { walker.leave(n); });
  text = out.take();
  return 0;
}

}  // namespace vlx::docreader
