// Word documents (Office Open XML): the main document part named by the
// package relationships, then its footnotes and endnotes. Text comes from the
// runs' w:t elements; deleted text, field instructions, headers, footers,
// comments and the document properties contribute nothing. A footnote
// reference shows the note's number in order of reference, and the note
// follows the body under the same number. A numbered paragraph starts with
// its marker from the numbering definitions: "• " for bullets, the number as
// its level text writes it ("3.", "b)", "1.2.") for numbers.
#include <map>
#include <string>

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

class DocxWalker {
 public:
  DocxWalker(TextBuilder& out, DocxNumbering& numbering) : out_(out), numbering_(numbering) {}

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

  bool enter(xmlNode* n) {
    if (n->type != XML_ELEMENT_NODE) return n->type == XML_DOCUMENT_NODE;
    std::string_view name = localName(n);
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

  // A paragraph's own numbering (w:pPr/w:numPr) gives its marker.
  void numberParagraph(xmlNode* paragraph) {
    for (xmlNode* pPr = paragraph->children; pPr != nullptr; pPr = pPr->next) {
      if (!isElement(pPr, "pPr")) continue;
      for (xmlNode* numPr = pPr->children; numPr != nullptr; numPr = numPr->next) {
        if (!isElement(numPr, "numPr")) continue;
        std::string numId, level = "0";
        for (xmlNode* c = numPr->children; c != nullptr; c = c->next) {
          if (isElement(c, "numId")) numId = attribute(c, "val");
          if (isElement(c, "ilvl")) level = attribute(c, "val");
        }
        if (numId.empty() || numId == "0" || level.size() != 1 || level[0] < '0' || level[0] > '8') return;
        std::string marker = numbering_.marker(numId, level[0] - '0');
        if (!marker.empty()) out_.setLinePrefixUtf8(marker);
        return;
      }
    }
  }

  TextBuilder& out_;
  DocxNumbering& numbering_;
  std::map<std::string, int> numbers_;  // note kind + id -> number by reference order
  std::string currentNote_;
};

}  // namespace

int readDocx(std::string_view data, std::u16string& text, const Limits& limits) {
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

  TextBuilder out;
  DocxWalker walker(out, numbering);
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
  text = out.take();
  return 0;
}

}  // namespace vlx::docreader
