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

}  // namespace doctest
