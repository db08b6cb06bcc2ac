// Shared by the document reader's fuzz targets: reads bytes as one format and
// checks the reader's promises (an error leaves no text, codes are engine codes).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "docreader/docreader_internal.h"
#include "docreader/document_reader.h"
#include "tests/support/zip_builder.h"

namespace docfuzz {

inline void readAs(vlx::docreader::Format format, std::string_view data) {
  vlx::docreader::Limits limits;
  limits.maxInflatedBytes = size_t{32} << 20;  // keeps each run small
  std::u16string text;
  std::vector<vlx::DocumentHeading> headings;
  int rc = vlx::docreader::readDocumentData(format, data, text, limits, &headings);
  if (rc > 0 || rc < -8 || (rc != 0 && (!text.empty() || !headings.empty()))) std::abort();
  // Every heading starts a line of the text and is that line's beginning.
  for (const vlx::DocumentHeading& h : headings) {
    if (h.offset >= text.size() || (h.offset > 0 && text[h.offset - 1] != u'\n') || h.level < 1 ||
        text.compare(h.offset, h.title.size(), h.title) != 0)
      std::abort();
  }
  for (const vlx::DocumentHeading& h : vlx::bookmarkHeadings(headings))
    if (h.offset >= text.size()) std::abort();
}

// An archive of stored members built in memory, so that mutated XML reaches
// the parsers past the archive layer.
inline std::string archiveOf(const std::vector<std::pair<std::string, std::string_view>>& members) {
  return doctest::zipInMemory(members, 0);
}

// An archive as it is when it starts like one ("PK"); otherwise the mode is
// the first byte and the member's content the rest.
inline bool isRawArchive(std::string_view input) { return !input.empty() && input[0] == 'P'; }

}  // namespace docfuzz
