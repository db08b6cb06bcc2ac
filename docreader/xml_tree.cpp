#include "docreader/xml_tree_internal.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace vlx::docreader {

namespace {
void initLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

int clampedSize(size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

// One parse of well-formed XML; on failure `lastError` gets the code of the
// error that stopped it and `name` the entity it names, if any.
XmlDoc parseOnce(std::string_view data, int* lastError, std::string* name) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (ctxt == nullptr) return nullptr;
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, data.data(), clampedSize(data.size()), "document.xml", nullptr, options);
  bool wellFormed = ctxt->wellFormed != 0;
  *lastError = ctxt->lastError.code;
  if (ctxt->lastError.str1 != nullptr) *name = ctxt->lastError.str1;
  xmlFreeParserCtxt(ctxt);
  if (doc != nullptr && !wellFormed) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  return XmlDoc(doc);
}

// Removes every reference "&name;" from `data`.
void removeReferences(std::string& data, const std::string& name) {
  const std::string reference = "&" + name + ";";
  size_t out = 0;
  for (size_t in = 0; in < data.size();) {
    if (data.compare(in, reference.size(), reference) == 0) {
      in += reference.size();
    } else {
      data[out++] = data[in++];
    }
  }
  data.resize(out);
}

// How many different undeclared entities a document may use.
constexpr int kMaxUndeclaredEntities = 64;
}  // namespace

XmlDoc parseXml(std::string_view data, bool undeclaredEntities) {
  initLibxml();
  if (data.size() > INT_MAX) return nullptr;
  int lastError = 0;
  std::string name;
  XmlDoc doc = parseOnce(data, &lastError, &name);
  if (doc != nullptr || !undeclaredEntities) return doc;
  // The parser stops at a reference to an entity the document does not
  // declare (libxml2's recovery would then drop every later reference, &lt;
  // and &amp; too): such references are taken out of a copy, one entity
  // after the other, and the copy parsed again. Nothing is ever expanded.
  std::string copy;
  for (int round = 0; round < kMaxUndeclaredEntities; ++round) {
    if (lastError != XML_ERR_UNDECLARED_ENTITY || name.empty()) return nullptr;
    if (round == 0) copy.assign(data);
    const size_t before = copy.size();
    removeReferences(copy, name);
    if (copy.size() == before) return nullptr;
    name.clear();
    doc = parseOnce(copy, &lastError, &name);
    if (doc != nullptr) return doc;
  }
  return nullptr;
}

XmlDoc parseHtmlUtf8(std::string_view utf8) {
  initLibxml();
  if (utf8.size() > INT_MAX) return nullptr;
  htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
  if (ctxt == nullptr) return nullptr;
  const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
  xmlDoc* doc = htmlCtxtReadMemory(ctxt, utf8.data(), clampedSize(utf8.size()), "document.html", "UTF-8", options);
  // The parser recovers from errors but halts on its limits (nesting deeper
  // than 256 elements): the rest of the document would be lost silently.
  bool halted = ctxt->disableSAX != 0;
  htmlFreeParserCtxt(ctxt);
  if (halted && doc != nullptr) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  return XmlDoc(doc);
}

std::string_view localName(const xmlNode* node) {
  if (node == nullptr || node->name == nullptr) return {};
  return reinterpret_cast<const char*>(node->name);
}

bool isElement(const xmlNode* node, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && localName(node) == name;
}

std::string attribute(const xmlNode* node, std::string_view name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return {};
  for (xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    if (a->name == nullptr || name != reinterpret_cast<const char*>(a->name)) continue;
    // Only the literal text: entity references in a value are not expanded.
    std::string result;
    for (xmlNode* part = a->children; part != nullptr; part = part->next)
      if (part->type == XML_TEXT_NODE) result += textOf(part);
    return result;
  }
  return {};
}

long numberAttribute(const xmlNode* node, std::string_view name, long fallback, long limit) {
  try {
    return std::clamp(std::stol(attribute(node, name)), -limit, limit);
  } catch (...) {
    return fallback;
  }
}

std::string_view textOf(const xmlNode* node) {
  if (node == nullptr || node->content == nullptr) return {};
  return reinterpret_cast<const char*>(node->content);
}

std::string textContent(const xmlNode* node) {
  std::string text;
  if (node == nullptr) return text;
  walkTree(
      const_cast<xmlNode*>(node),
      [&](xmlNode* n) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) text += textOf(n);
        return true;
      },
      [](xmlNode*) {});
  return text;
}

}  // namespace vlx::docreader
