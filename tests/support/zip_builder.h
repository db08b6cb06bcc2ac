// Builds ZIP archives in memory, for the archive readers' tests, their fuzz
// targets and the document reader's benchmark.
#pragma once

#include <zip.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace doctest {

// The bytes of an archive holding `members` in order, each deflated at
// `level` (1 to 9), or stored when `level` is 0; empty when it cannot be made.
inline std::string zipInMemory(const std::vector<std::pair<std::string, std::string_view>>& members,
                               int level) {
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
    if (index >= 0)
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), level > 0 ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                               static_cast<zip_uint32_t>(level));
  }
  std::string bytes;
  if (zip_close(archive) != 0) {  // reads the members' buffers, still alive here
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

using Members = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive holding `members` (deflated) in order.
inline std::string zipOf(const Members& members) {
  std::vector<std::pair<std::string, std::string_view>> views(members.begin(), members.end());
  return zipInMemory(views, 9);
}

}  // namespace doctest
