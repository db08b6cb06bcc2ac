// Builds small ZIP archives in memory for the archive readers' tests.
#pragma once

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "doc_test_util.h"

namespace doctest {

using Members = std::vector<std::pair<std::string, std::string>>;

// The bytes of an archive holding `members` (deflated) in order.
inline std::string zipOf(const Members& members) {
  std::string path = (std::filesystem::temp_directory_path() / "vellix-zip-XXXXXX").string();
  int fd = mkstemp(path.data());
  if (fd < 0) return {};
  close(fd);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_TRUNCATE, &error);
  if (archive == nullptr) return {};
  for (const auto& [name, content] : members) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  zip_close(archive);  // reads the members' buffers, still alive here
  std::string bytes = fileBytes(path);
  std::remove(path.c_str());
  return bytes;
}

}  // namespace doctest
