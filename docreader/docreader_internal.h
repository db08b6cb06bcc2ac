// The document reader's formats, each read from bytes already in memory, so
// that tests and fuzz targets reach every parser without files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "docreader/text_builder_internal.h"

namespace vlx::docreader {

// Bounds that keep a hostile document from exhausting memory or the stack.
struct Limits {
  size_t maxInputBytes = size_t{256} << 20;     // a document file
  size_t maxInflatedBytes = size_t{256} << 20;  // all parts read from one archive
  size_t maxNesting = 4096;                     // RTF groups; libxml2 bounds XML and HTML at 256 elements
};

enum class Format { Rtf, Html, Odt, Docx, Epub, Fb2 };

// The format read for a lower-case extension; false for an unknown one.
bool formatOfExtension(std::u16string_view extension, Format& format);

// Each returns 0 and the text, or a negative engine error code (see
// docreader/document_reader.h for which failure gives which code). With
// `headings` given, also the headings of the text in order.
int readRtf(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);
int readHtml(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);
int readOdt(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);
int readDocx(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);
int readEpub(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);
int readFb2(std::string_view data, std::u16string& text, const Limits& limits, std::vector<TextHeading>* headings);

// The byte written as two hexadecimal digits at `at` in `text` (RTF's \'hh,
// a URL's %hh); -1 when there are not two hexadecimal digits there.
inline int hexByte(std::string_view text, size_t at) {
  const auto digit = [](char h) {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  if (at + 1 >= text.size() || digit(text[at]) < 0 || digit(text[at + 1]) < 0) return -1;
  return digit(text[at]) * 16 + digit(text[at + 1]);
}

// Dispatches to the reader of `format`; never throws.
int readDocumentData(Format format, std::string_view data, std::u16string& text,
                     const Limits& limits = {}, std::vector<TextHeading>* headings = nullptr);

}  // namespace vlx::docreader
