// Shared by the document reader's fuzz targets: reads bytes as one format and
// checks the reader's promises (an error leaves no text, codes are engine codes).
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/docreader/docreader_internal.h"

namespace docfuzz {

inline void readAs(vlx::docreader::Format format, std::string_view data) {
  vlx::docreader::Limits limits;
  limits.maxInflatedBytes = size_t{32} << 20;  // keeps each run small
  std::u16string text;
  int rc = vlx::docreader::readDocumentData(format, data, text, limits);
  if (rc > 0 || rc < -8 || (rc != 0 && !text.empty())) std::abort();
}

// An archive of stored members built in memory, so that mutated XML reaches
// the parsers past the archive layer.
inline std::string archiveOf(const std::vector<std::pair<std::string, std::string_view>>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (buffer == nullptr) return {};
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (archive == nullptr) {
    zip_source_free(buffer);
    zip_source_free(buffer);
    return {};
  }
  for (const auto& [name, content] : members) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (index >= 0) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string bytes;
  if (zip_close(archive) != 0) {
    zip_discard(archive);
  } else if (zip_source_open(buffer) == 0) {
    char chunk[65536];
    zip_int64_t n;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

// An archive as it is when it starts like one ("PK"); otherwise the mode is
// the first byte and the member's content the rest.
inline bool isRawArchive(std::string_view input) { return !input.empty() && input[0] == 'P'; }

}  // namespace docfuzz
