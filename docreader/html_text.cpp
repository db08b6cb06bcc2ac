/*
 * Turns an HTML or XHTML document into text. htmlCharset picks the encoding from a byte order
 * mark, an XML declaration or a <meta> charset, and otherwise falls back on a UTF-8 validity
 * check. parseHtmlDocument tries the bytes as XML first, and only when that fails converts them to
 * UTF-8 for the HTML parser. appendHtmlText walks the tree with an HtmlWalker whose enter and
 * leave calls drive one shared TextBuilder: blocks end paragraphs, h1 to h3 begin headings, cells
 * and rows use the builder's table calls, and a stack of open lists numbers or bullets their
 * items.
 */
#include <libxml/HTMLparser.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "docreader/html_text_internal.h"

namespace vlx::docreader {

namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool anyOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An element named here is not descended into, so nothing inside it reaches the text.
bool isSkipped(std::string_view name) {
  return anyOf(name, {"head", "script", "style", "template", "iframe", "svg", "title", "noembed"});
}

bool isBlock(std::string_view name) {
  return anyOf(name, {"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "dt", "dd",
                      "blockquote", "table", "section", "article", "header", "footer", "nav", "aside",
                      "main", "figure", "figcaption", "address", "hr", "form", "fieldset", "legend",
                      "details", "summary", "caption", "center", "body", "html", "hgroup", "dir",
                      "menu", "li", "pre", "tr"});
}

// One open ol, ul, menu or dir; counter is the number the next item gets, used only when ordered.
struct List {
  bool ordered = false;
  long counter = 1;
};

// An ordered list's start and item values beyond this are clamped.
constexpr long kNumberLimit = 1000000000;

class HtmlWalker {
 public:
  explicit HtmlWalker(TextBuilder& out) : out_(out) {}

  // Returns whether the walk descends into the node; text and entity nodes are leaves, and
  // document nodes return true so a walk started at the document reaches the root element.
  bool enter(xmlNode* node) {
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (pre_ > 0)
          out_.appendVerbatimUtf8(textOf(node));
        else
          out_.appendUtf8Collapsed(textOf(node));
        return false;
      case XML_ENTITY_REF_NODE:
        // An entity the document's (unloaded) DTD would define: the HTML ones are known.
        if (const htmlEntityDesc* entity = htmlEntityLookup(node->name)) {
          // The entity's value is a code point, so it may become one or two UTF-16 units.
          icu::UnicodeString s(static_cast<UChar32>(entity->value));
          out_.append(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()),
                                          static_cast<size_t>(s.length())));
        }
        return false;
      case XML_ELEMENT_NODE:
        break;
      default:
        return node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE;
    }
    // Lower-cased so that names written as "P" or "LI" compare like their lower-case forms.
    std::string name = lowerAscii(localName(node));
    if (isSkipped(name)) return false;
    // A note's link back to its reference ("↩") is not text.
    if (name == "a" && attribute(node, "role") == "doc-backlink") return false;
    if (name == "br") {
      out_.lineBreak();
      return false;
    }
    if (isBlock(name)) out_.endParagraph();
    // Only h1 to h3 begin headings; h4 to h6 just end paragraphs as blocks.
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '3') out_.beginHeading(name[1] - '0');
    if (name == "pre") ++pre_;
    if (name == "td" || name == "th") out_.enterCell();
    if (name == "ol" || name == "ul" || name == "menu" || name == "dir") {
      List list;
      list.ordered = name == "ol";
      // A start attribute sets the first number, defaulting to 1 and clamped to kNumberLimit:
      // start="5" gives 5., 6., 7.
      if (list.ordered) list.counter = numberAttribute(node, "start", 1, kNumberLimit);
      lists_.push_back(list);
    }
    if (name == "li" && !lists_.empty()) {
      List& list = lists_.back();
      if (list.ordered) {
        // An item's value attribute resets the count and later items continue from it: value="10"
        // gives "10." and then "11.".
        list.counter = numberAttribute(node, "value", list.counter, kNumberLimit);
        out_.setLinePrefixUtf8(std::to_string(list.counter++) + ". ");
      } else {
        out_.setLinePrefix(u"\u2022 ");
      }
    }
    return true;
  }

  void leave(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) return;
    std::string name = lowerAscii(localName(node));
    // These elements are fully handled in enter, so leaving them changes nothing.
    if (isSkipped(name) || name == "br") return;
    if (name == "li") out_.clearLinePrefix();  // an empty item shows no marker
    if (name == "td" || name == "th") {
      out_.leaveCell();
      out_.endCell();
      return;
    }
    if (name == "tr") {
      out_.endRow();
      return;
    }
    // The guard keeps the depth from going below zero.
    if (name == "pre" && pre_ > 0) --pre_;
    if ((name == "ol" || name == "ul" || name == "menu" || name == "dir") && !lists_.empty()) lists_.pop_back();
    // Ending the paragraph after the block's content makes text that follows start on a new line.
    if (isBlock(name)) out_.endParagraph();
  }

 private:
  TextBuilder& out_;
  // Depth of open pre elements, so nested pre keeps text verbatim until the outermost one closes.
  int pre_ = 0;
  std::vector<List> lists_;
};

// The value after `key` (e.g. "charset=") in `tag`, without quotes.
std::string valueAfter(std::string_view tag, std::string_view key) {
  // Only the first occurrence of key counts; with "charset=" the tag text `content="text/html;
  // charset=iso-8859-1"` yields "iso-8859-1".
  size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  size_t i = at + key.size();
  while (i < tag.size() && (tag[i] == ' ' || tag[i] == '"' || tag[i] == '\'')) ++i;
  size_t end = i;
  while (end < tag.size() && !anyOf(std::string_view(&tag[end], 1), {"\"", "'", " ", ";", ">", "/", "?"}))
    ++end;
  return std::string(tag.substr(i, end - i));
}

bool converterExists(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  // Opening the converter is the test; only its status matters.
  UConverter* conv = ucnv_open(name.c_str(), &status);
  if (U_FAILURE(status)) return false;
  ucnv_close(conv);
  return true;
}

bool isValidUtf8(std::string_view s) {
  if (s.size() > INT32_MAX) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  // A preflight with no buffer only measures, and on valid input reports a buffer overflow rather
  // than success, so only the invalid-character statuses mean the bytes are not UTF-8.
  u_strFromUTF8(nullptr, 0, &length, s.data(), static_cast<int32_t>(s.size()), &status);
  return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_CHAR_FOUND;
}

}  // namespace

std::string htmlCharset(std::string_view data) {
  // A byte order mark wins over anything the document declares.
  if (data.substr(0, 3) == "\xEF\xBB\xBF") return "UTF-8";
  if (data.substr(0, 2) == "\xFE\xFF") return "UTF-16BE";
  if (data.substr(0, 2) == "\xFF\xFE") return "UTF-16LE";
  // Only the first 4096 bytes are searched, lower-cased so "Charset=" matches too; the name found
  // is therefore lower case.
  std::string head = lowerAscii(data.substr(0, 4096));
  std::string declared;
  // The XML declaration is read first; <meta> tags are searched only when it gave no name.
  if (head.compare(0, 5, "<?xml") == 0) {
    size_t end = head.find("?>");
    declared = valueAfter(std::string_view(head).substr(0, end), "encoding=");
  }
  // The loop moves past <meta> tags without a charset until one declares it.
  for (size_t at = head.find("<meta"); declared.empty() && at != std::string::npos; at = head.find("<meta", at + 5)) {
    size_t end = head.find('>', at);
    declared = valueAfter(std::string_view(head).substr(at, end == std::string::npos ? std::string::npos : end - at),
                          "charset=");
  }
  // A document that reached us as bytes of an ASCII-compatible encoding
  // cannot really be UTF-16, whatever it says.
  if (declared.rfind("utf-16", 0) == 0) declared = "UTF-8";
  // A name ICU has no converter for is dropped rather than failing the conversion.
  if (!declared.empty() && converterExists(declared)) return declared;
  // Bytes such as a lone 0xE9 are not valid UTF-8 and are read as windows-1252.
  return isValidUtf8(data) ? "UTF-8" : "windows-1252";
}

std::string toUtf8(std::string_view data, const std::string& charset) {
  // Keeps the byte count within the int32_t lengths ICU takes; on failure the result is empty.
  if (data.size() > INT32_MAX / 2) return {};
  icu::UnicodeString text(data.data(), static_cast<int32_t>(data.size()), charset.c_str());
  if (text.isBogus()) return {};
  // Conversion can keep a byte order mark, which would otherwise start the text as U+FEFF.
  if (!text.isEmpty() && text.charAt(0) == 0xFEFF) text.remove(0, 1);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

XmlDoc parseHtmlDocument(std::string_view data) {
  // A document that parses as XML is used as it is; conversion happens only when that fails.
  if (XmlDoc doc = parseXml(data)) return doc;
  // libxml2's HTML parser takes a NUL for the end of the document, even inside
  // a tag, and would drop the rest silently: a NUL is no text, so it goes.
  std::string utf8 = toUtf8(data, htmlCharset(data));
  if (utf8.find('\0') != std::string::npos) utf8.erase(std::remove(utf8.begin(), utf8.end(), '\0'), utf8.end());
  return parseHtmlUtf8(utf8);
}

void appendHtmlText(xmlDoc* doc, TextBuilder& out) {
  // A null document adds nothing, not even a paragraph end.
  if (doc == nullptr) return;
  HtmlWalker walker(out);
  walkTree(
      reinterpret_cast<xmlNode*>(doc), [&](xmlNode* n) { return walker.enter(n); },
      [&](xmlNode* n) { walker.leave(n); });
  // Closes the last paragraph so whatever is appended next starts on a new line.
  out.endParagraph();
}

}  // namespace vlx::docreader
