// The text of HTML and XHTML trees, shared by the HTML and EPUB readers.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>

#include "docreader/text_builder_internal.h"
#include "docreader/xml_tree_internal.h"

namespace vlx::docreader {

// The charset an HTML or XHTML document declares (byte order mark, <meta>, XML
// declaration); without one UTF-8 when the bytes are valid UTF-8, otherwise
// windows-1252. Always a name ICU converts from.
std::string htmlCharset(std::string_view data);
// The document in UTF-8, converted from `charset`.
std::string toUtf8(std::string_view data, const std::string& charset);

// Parses an (X)HTML document: well-formed XHTML as XML, anything else with the
// HTML parser after conversion to UTF-8.
XmlDoc parseHtmlDocument(std::string_view data);

// Appends the text of the document's body: block elements end lines, table
// rows become lines of tab-separated cells, list items get "• " or their
// number, <br> breaks the line; head, script, style, template, iframe and SVG
// contribute nothing.
void appendHtmlText(xmlDoc* doc, TextBuilder& out);

}  // namespace vlx::docreader
