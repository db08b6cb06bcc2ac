// Word documents (Office Open XML): the main document part named by the
// package relationships, then its footnotes and endnotes. Text comes from the
// runs' w:t elements; deleted text, field instructions, headers, footers,
// comments and the document properties contribute nothing. A footnote
// reference shows the note's number in order of reference, and the note
// follows the body under the same number. A numbered paragraph starts with
// its marker from the numbering definitions: "• " for bullets, the number as
// its level text writes it ("3.", "b)", "1.2.") for numbers; a paragraph
// style's numbering counts as the paragraph's own. A generated table of
// contents (a TOC field, or the content control Word puts it in) contributes
// nothing. Paragraphs with an outline level (their own, or their style's,
// "heading N" styles included) are headings.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "docreader/docreader_internal.h"
#include "docreader/docx_numbering_internal.h"
#include "docreader/text_builder_internal.h"
#include "docreader/xml_tree_internal.h"
#include "docreader/zip_archive_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {

// Relationship targets of a part, by the last component of their type.
int relationships(ZipArchive& zip, const std::string& part, std::map<std::string, std::string>& targets) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
  std::string relsPath = folder + "_rels/" + name + ".rels";
  if (!zip.contains(relsPath)) return 0;
  std::string content;
  if (int rc = zip.read(relsPath, content)) return rc;
  XmlDoc rels = parseXml(content);
  if (rels == nullptr) return VLXErrDamaged;
  walkTree(
      xmlDocGetRootElement(rels.get()),
      [&](xmlNode* n) {
        if (isElement(n, "Relationship") && attribute(n, "TargetMode") != "External") {
          std::string type = attribute(n, "Type");
          std::string key = type.substr(type.rfind('/') + 1);
          if (!targets.count(key)) targets[key] = resolveArchivePath(part, attribute(n, "Target"));
        }
        return n->type == XML_ELEMENT_NODE;
      },
      [](xmlNode*) {});
  return 0;
}

xmlNode* childElement(xmlNode* node, std::string_view name) {
  for (xmlNode* c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next)
    if (isElement(c, name)) return c;
  return nullptr;
}

// What a paragraph's properties (w:pPr, its own or its style's) say about
// numbering and outline level; empty fields say nothing.
struct ParagraphProps {
  std::string numId, level, outlineLevel;
  void read(xmlNode* pPr) {
    if (xmlNode* numPr = childElement(pPr, "numPr")) {
      if (xmlNode* id = childElement(numPr, "numId")) numId = attribute(id, "val");
      if (xmlNode* ilvl = childElement(numPr, "ilvl")) level = attribute(ilvl, "val");
    }
    if (xmlNode* outline = childElement(pPr, "outlineLvl")) outlineLevel = attribute(outline, "val");
  }
  // Fills what this one leaves open from `base`.
  void inherit(const ParagraphProps& base) {
    if (numId.empty()) numId = base.numId;
    if (level.empty()) level = base.level;
    if (outlineLevel.empty()) outlineLevel = base.outlineLevel;
  }
};

// The paragraph styles of styles.xml, each with what it inherits (w:basedOn).
class DocxStyles {
 public:
  void load(xmlDoc* doc) {
    struct Raw {
      ParagraphProps props;
      std::string basedOn;
    };
    std::map<std::string, Raw> raw;
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* n = root != nullptr ? root->children : nullptr; n != nullptr; n = n->next) {
      if (!isElement(n, "style") || attribute(n, "type") != "paragraph") continue;
      Raw& style = raw[attribute(n, "styleId")];
      style.props.read(childElement(n, "pPr"));
      style.basedOn = attribute(childElement(n, "basedOn"), "val");
      // Word's built-in "heading 1" to "heading 9" are outline levels 0 to 8.
      std::string name = attribute(childElement(n, "name"), "val");
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
      if (style.props.outlineLevel.empty() && name.size() == 9 && name.compare(0, 8, "heading ") == 0 &&
          name[8] >= '1' && name[8] <= '9')
        style.props.outlineLevel = std::string(1, static_cast<char>(name[8] - 1));
    }
    for (const auto& [id, style] : raw) {
      ParagraphProps props = style.props;
      std::string base = style.basedOn;
      for (int depth = 0; depth < 16 && !base.empty(); ++depth) {
        auto found = raw.find(base);
        if (found == raw.end()) break;
        props.inherit(found->second.props);
        base = found->second.basedOn;
      }
      styles_[id] = props;
    }
  }
  const ParagraphProps* find(const std::string& id) const {
    auto found = styles_.find(id);
    return found == styles_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, ParagraphProps> styles_;
};

bool startsWithToc(const std::string& instruction) {
  size_t start = instruction.find_first_not_of(" \t");
  return start != std::string::npos && instruction.compare(start, 3, "TOC") == 0 &&
         (start + 3 == instruction.size() || instruction[start + 3] == ' ');
}

class DocxWalker {
 public:
  DocxWalker(TextBuilder& out, DocxNumbering& numbering, const DocxStyles& styles)
      : out_(out), numbering_(numbering), styles_(styles) {}

  void body(xmlDoc* doc) {
    walkTree(
        xmlDocGetRootElement(doc), [&](xmlNode* n) { return enter(n); }, [&](xmlNode* n) { leave(n); });
    out_.endParagraph();
  }

  // The notes of footnotes.xml or endnotes.xml, each after the body.
  void notes(xmlDoc* doc, std::string_view noteName) {
    xmlNode* root = xmlDocGetRootElement(doc);
    for (xmlNode* note = root ? root->children : nullptr; note != nullptr; note = note->next) {
      if (!isElement(note, noteName)) continue;
      std::string type = attribute(note, "type");
      if (!type.empty() && type != "normal") continue;  // separators
      currentNote_ = attribute(note, "id");
      out_.beginNote();
      walkTree(
          note, [&](xmlNode* n) { return enter(n); }, [&](xmlNode* n) { leave(n); });
      out_.endNote();
    }
  }

 private:
  // The number of the note `key` (kind and id) by order of reference; an
  // unreferenced note shows its id.
  std::string numberOf(const std::string& key, const std::string& id) {
    auto it = numbers_.find(key);
    if (it != numbers_.end()) return std::to_string(it->second);
    return id;
  }

  bool inToc() const { return std::find(fields_.begin(), fields_.end(), true) != fields_.end(); }

  bool enter(xmlNode* n) {
    if (n->type != XML_ELEMENT_NODE) return n->type == XML_DOCUMENT_NODE;
    std::string_view name = localName(n);
    if (name == "fldChar") {
      std::string type = attribute(n, "fldCharType");
      // Fields nested deeper than the stack keeps are only counted.
      if (type == "begin") {
        if (fields_.size() < 64)
          fields_.push_back(false);
        else
          ++deeperFields_;
      } else if (type == "end") {
        if (deeperFields_ > 0)
          --deeperFields_;
        else if (!fields_.empty())
          fields_.pop_back();
      }
      return false;
    }
    if (name == "instrText") {
      if (!fields_.empty() && startsWithToc(textContent(n))) fields_.back() = true;
      return false;
    }
    if (name == "fldSimple" && startsWithToc(attribute(n, "instr"))) return false;
    if (name == "sdt") {
      xmlNode* gallery = childElement(childElement(childElement(n, "sdtPr"), "docPartObj"), "docPartGallery");
      if (attribute(gallery, "val") == "Table of Contents") return false;
    }
    if (inToc()) return name != "t" && name != "tab" && name != "ptab" && name != "br" && name != "cr" &&
                        name != "noBreakHyphen" && name != "footnoteReference" && name != "endnoteReference";
    if (name == "t") {
      out_.appendUtf8(textContent(n));
      return false;
    }
    if (name == "pPr" || name == "rPr" || name == "sectPr" || name == "tblPr" || name == "trPr" ||
        name == "tcPr" || name == "delText" || name == "instrText" || name == "Fallback" ||
        name == "del" || name == "commentReference")
      return false;
    if (name == "p") {
      numberParagraph(n);
    } else if (name == "tab" || name == "ptab") {
      out_.append(u'\t');
    } else if (name == "br" || name == "cr") {
      out_.lineBreak();
    } else if (name == "noBreakHyphen") {
      out_.append(u'\u2011');
    } else if (name == "tc") {
      out_.enterCell();
    } else if (name == "footnoteReference" || name == "endnoteReference") {
      std::string id = attribute(n, "id");
      numbers_.emplace(std::string(name) + id, static_cast<int>(numbers_.size()) + 1);
      out_.appendUtf8(numberOf(std::string(name) + id, id));
    } else if (name == "footnoteRef" || name == "endnoteRef") {
      std::string key = (name == "footnoteRef" ? "footnoteReference" : "endnoteReference") + currentNote_;
      out_.appendUtf8(numberOf(key, currentNote_));
    }
    return true;
  }

  void leave(xmlNode* n) {
    if (n->type != XML_ELEMENT_NODE) return;
    std::string_view name = localName(n);
    if (name == "p") {
      out_.endParagraph();
      out_.clearLinePrefix();
    } else if (name == "tc") {
      out_.leaveCell();
      out_.endCell();
    } else if (name == "tr") {
      out_.endRow();
    }
  }

  // A paragraph's numbering (w:pPr/w:numPr, else its style's) gives its
  // marker; its outline level makes it a heading.
  void numberParagraph(xmlNode* paragraph) {
    xmlNode* pPr = childElement(paragraph, "pPr");
    ParagraphProps props;
    props.read(pPr);
    if (const ParagraphProps* style = styles_.find(attribute(childElement(pPr, "pStyle"), "val")))
      props.inherit(*style);
    const std::string& outline = props.outlineLevel;
    if (outline.size() == 1 && outline[0] >= '0' && outline[0] <= '8') out_.beginHeading(outline[0] - '0' + 1);
    const std::string level = props.level.empty() ? "0" : props.level;
    if (props.numId.empty() || props.numId == "0" || level.size() != 1 || level[0] < '0' || level[0] > '8') return;
    std::string marker = numbering_.marker(props.numId, level[0] - '0');
    if (!marker.empty()) out_.setLinePrefixUtf8(marker);
  }

  TextBuilder& out_;
  DocxNumbering& numbering_;
  const DocxStyles& styles_;
  std::vector<bool> fields_;  // open fields, outermost first: whether each is a TOC
  size_t deeperFields_ = 0;
  std::map<std::string, int> numbers_;  // note kind + id -> number by reference order
  std::string currentNote_;
};

}  // namespace

int readDocx(std::string_view data, std::u16string& text, const Limits& limits,
             std::vector<TextHeading>* headings) {
  ZipArchive zip(data, limits.maxInflatedBytes);
  if (zip.status() != 0) return zip.status();
  std::map<std::string, std::string> packageParts;
  if (int rc = relationships(zip, "", packageParts)) return rc;
  std::string main = packageParts.count("officeDocument") ? packageParts["officeDocument"] : "word/document.xml";
  std::string content;
  if (int rc = zip.read(main, content)) return rc;
  XmlDoc document = parseXml(content);
  if (document == nullptr) return VLXErrDamaged;

  std::map<std::string, std::string> parts;
  if (int rc = relationships(zip, main, parts)) return rc;
  DocxNumbering numbering;
  if (parts.count("numbering") && zip.contains(parts["numbering"])) {
    if (int rc = zip.read(parts["numbering"], content)) return rc;
    XmlDoc numberingDoc = parseXml(content);
    if (numberingDoc == nullptr) return VLXErrDamaged;
    numbering.load(numberingDoc.get());
  }

  DocxStyles styles;
  if (parts.count("styles") && zip.contains(parts["styles"])) {
    if (int rc = zip.read(parts["styles"], content)) return rc;
    // Styles only add markers and headings: a damaged style sheet loses those, not the text.
    if (XmlDoc stylesDoc = parseXml(content)) styles.load(stylesDoc.get());
  }

  TextBuilder out;
  DocxWalker walker(out, numbering, styles);
  walker.body(document.get());
  document.reset();

  for (auto [kind, noteName] : {std::pair{"footnotes", "footnote"}, std::pair{"endnotes", "endnote"}}) {
    auto it = parts.find(kind);
    if (it == parts.end() || !zip.contains(it->second)) continue;
    if (int rc = zip.read(it->second, content)) return rc;
    XmlDoc notes = parseXml(content);
    if (notes == nullptr) return VLXErrDamaged;
    walker.notes(notes.get(), noteName);
  }
  text = out.take(headings);
  return 0;
}

}  // namespace vlx::docreader
