// Helpers of the document reader's tests: UTF-8 views of texts, reading files.
#pragma once

#include <unicode/unistr.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "docreader/docreader_internal.h"

namespace doctest {

inline std::string utf8(const std::u16string& text) {
  std::string out;
  icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()))
      .toUTF8String(out);
  return out;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One case of a table: a document, and the text read from it or "error N".
struct Case {
  const char* name;
  std::string data;
  std::string text;
};

// Reads `data` as `format`; the text in UTF-8, or "error N".
inline std::string read(vlx::docreader::Format format, const std::string& data,
                        const vlx::docreader::Limits& limits = {}) {
  std::u16string text;
  int rc = vlx::docreader::readDocumentData(format, data, text, limits);
  if (rc != 0) return "error " + std::to_string(rc);
  return utf8(text);
}

// The headings read from `data` as `format`, each as "level offset title"
// (offset in UTF-16 units), one a line; or "error N".
inline std::string headings(vlx::docreader::Format format, const std::string& data) {
  std::u16string text;
  std::vector<vlx::DocumentHeading> found;
  int rc = vlx::docreader::readDocumentData(format, data, text, {}, &found);
  if (rc != 0) return "error " + std::to_string(rc);
  std::string out;
  for (const vlx::DocumentHeading& h : found) {
    out += std::to_string(h.level) + " " + std::to_string(h.offset) + " " + utf8(h.title) + "\n";
    // The offset is where the heading's line starts.
    if (h.offset > text.size() || (h.offset > 0 && text[h.offset - 1] != u'\n') ||
        text.compare(h.offset, h.title.size(), h.title) != 0)
      out += "(not at its line)\n";
  }
  return out;
}

}  // namespace doctest
