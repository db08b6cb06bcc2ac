// Safe parsing of XML and HTML with libxml2, and a walk over the tree that
// needs no recursion however deep the document nests.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace vlx::docreader {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses well-formed XML: no network, no DTD loaded, entities not substituted,
// libxml2's size and depth limits kept. Null when the document is not
// well-formed. With `undeclaredEntities`, references to entities the
// document does not declare are allowed (they stand for nothing) as long as
// the document has no other fault.
XmlDoc parseXml(std::string_view data, bool undeclaredEntities = false);
// Parses HTML given in UTF-8, recovering from errors as browsers do; null
// when the parser had to stop (nesting beyond its limit of 256 elements),
// since the rest of the document would be lost.
XmlDoc parseHtmlUtf8(std::string_view utf8);

// The element's name without its prefix.
std::string_view localName(const xmlNode* node);
bool isElement(const xmlNode* node, std::string_view name);
// The value of the attribute with this local name (any namespace); empty when none.
std::string attribute(const xmlNode* node, std::string_view name);
// The same attribute read as a number: its leading integer (after blanks, with
// an optional sign) clamped to -limit...limit; `fallback` when the value does
// not start with an integer or the integer is out of the range of long.
long numberAttribute(const xmlNode* node, std::string_view name, long fallback, long limit);
// The text of a node's descendants, unchanged.
std::string textContent(const xmlNode* node);
std::string_view textOf(const xmlNode* node);  // a text node's content

// Visits `root` and its descendants in document order: enter(node) before a
// node's children (returning false skips them), leave(node) after them. The
// children of entity references are never visited, so an entity cannot
// multiply the text.
template <class Enter, class Leave>
void walkTree(xmlNode* root, Enter&& enter, Leave&& leave) {
  xmlNode* node = root;
  while (node != nullptr) {
    if (enter(node) && node->type != XML_ENTITY_REF_NODE && node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr) {
      leave(node);
      if (node == root) return;
      if (node->next != nullptr) {
        node = node->next;
        break;
      }
      node = node->parent;
    }
  }
}

}  // namespace vlx::docreader
