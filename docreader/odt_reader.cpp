// OpenDocument text: the office:text body of content.xml. Paragraphs and
// headings become lines (white space collapsed as the format prescribes,
// text:s for kept blanks), table rows lines of tab-separated cells. A note
// keeps its citation in the text and its body follows the body text under the
// same citation. Annotations, tracked changes, generated tables of contents and
// the metadata (meta.xml) contribute nothing. A list item starts with the
// label its list style gives its level: the bullet character, or the number
// with the style's prefix and suffix ("3.", "(c)"). Headings (text:h) keep
// their outline level.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "docreader/docreader_internal.h"
#include "docreader/list_markers_internal.h"
#include "docreader/text_builder_internal.h"
#include "docreader/xml_tree_internal.h"
#include "docreader/zip_archive_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {

// How a list style labels the items of one level.
struct ListLevel {
  bool bullet = true;
  std::string bulletChar = "\u2022";
  NumberStyle style = NumberStyle::Decimal;
  bool numbered = false;  // a number style with a known format
  std::string prefix, suffix;
  long start = 1;
};
using ListStyles = std::map<std::string, std::map<long, ListLevel>>;

void loadListStyles(xmlDoc* doc, ListStyles& styles) {
  walkTree(
      xmlDocGetRootElement(doc),
      [&](xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) return false;
        if (isElement(n, "body")) return false;
        if (!isElement(n, "list-style")) return true;
        auto& levels = styles[attribute(n, "name")];
        for (xmlNode* l = n->children; l != nullptr; l = l->next) {
          ListLevel level;
          if (isElement(l, "list-level-style-bullet")) {
            std::string c = attribute(l, "bullet-char");
            if (!c.empty()) level.bulletChar = c;
          } else if (isElement(l, "list-level-style-number")) {
            level.bullet = false;
            level.numbered = numberStyleOf(attribute(l, "num-format"), level.style);
            level.prefix = attribute(l, "num-prefix");
            level.suffix = attribute(l, "num-suffix");
            level.start = numberAttribute(l, "start-value", 1, kListNumberLimit);
          } else {
            continue;
          }
          levels[numberAttribute(l, "level", 1, kListNumberLimit)] = level;
        }
        return false;
      },
      [](xmlNode*) {});
}

class OdtWalker {
 public:
  OdtWalker(TextBuilder& out, const ListStyles& styles) : out_(out), styles_(styles) {}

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
      if (name == "h") out_.beginHeading(static_cast<int>(numberAttribute(n, "outline-level", 1, 10)));
      ++paragraphs_;
    } else if (name == "s") {
      // At most 1000 spaces; none given or none readable means one.
      const long count = std::max(1L, numberAttribute(n, "c", 1, 1000));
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
    } else if (name == "list") {
      std::string style = attribute(n, "style-name");
      if (style.empty() && !lists_.empty()) style = lists_.back();
      // A list starts its count afresh unless it continues an earlier one.
      if (lists_.empty() && attribute(n, "continue-numbering") != "true" && attribute(n, "continue-list").empty())
        counts_.erase(style);
      lists_.push_back(style);
    } else if (name == "list-item" && !lists_.empty()) {
      labelItem(n);
    }
    return true;
  }

  void labelItem(xmlNode* item) {
    const long level = static_cast<long>(lists_.size());
    auto style = styles_.find(lists_.back());
    if (style == styles_.end()) return;
    auto found = style->second.find(std::min(level, 10L));
    if (found == style->second.end()) return;
    const ListLevel& list = found->second;
    if (list.bullet) {
      out_.setLinePrefixUtf8(list.bulletChar + " ");
      return;
    }
    std::vector<long>& counts = counts_[lists_.back()];
    counts.resize(12, 0);
    size_t at = static_cast<size_t>(std::min(level, 10L));
    long& count = counts[at];
    count = numberAttribute(item, "start-value", count == 0 ? list.start : count + 1, kListNumberLimit);
    for (size_t deeper = at + 1; deeper < counts.size(); ++deeper) counts[deeper] = 0;
    if (!list.numbered) return;
    out_.setLinePrefixUtf8(list.prefix + formatListNumber(count, list.style) + list.suffix + " ");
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
    } else if (name == "list" && !lists_.empty()) {
      lists_.pop_back();
    } else if (name == "list-item") {
      out_.clearLinePrefix();  // an empty item shows no label
    }
  }

 private:
  TextBuilder& out_;
  int paragraphs_ = 0;  // open text:p or text:h elements
  std::vector<int> saved_;
  std::string citation_;
  const ListStyles& styles_;
  std::vector<std::string> lists_;                   // style of each open list
  std::map<std::string, std::vector<long>> counts_;  // per list style, per level
};

}  // namespace

int readOdt(std::string_view data, std::u16string& text, const Limits& limits,
            std::vector<TextHeading>* headings) {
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
  ListStyles styles;
  loadListStyles(doc.get(), styles);
  if (zip.contains("styles.xml")) {
    std::string stylesXml;
    if (int rc = zip.read("styles.xml", stylesXml)) return rc;
    if (XmlDoc stylesDoc = parseXml(stylesXml)) loadListStyles(stylesDoc.get(), styles);
  }
  TextBuilder out;
  OdtWalker walker(out, styles);
  walkTree(
      body, [&](xmlNode* n) { return walker.enter(n); }, [&](xmlNode* n) { walker.leave(n); });
  text = out.take(headings);
  return 0;
}

}  // namespace vlx::docreader
