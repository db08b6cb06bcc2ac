#include "docreader/zip_archive_internal.h"

#include <zip.h>

#include <mutex>
#include <vector>

#include "docreader/docreader_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {
// libzip converts the members' times with mktime while it reads an archive's
// directory and opens a member. With TZ unset the C library replaces its time
// zone string on every such call, under a lock of its own that race detectors
// cannot see; holding this one around those calls makes the ordering visible.
std::mutex timeConversion;
}  // namespace

ZipArchive::ZipArchive(std::string_view data, size_t inflateBudget) : budget_(inflateBudget) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
  if (source == nullptr) {
    status_ = VLXErrMemory;
  } else {
    std::lock_guard<std::mutex> lock(timeConversion);
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive_ == nullptr) {
      zip_source_free(source);
      status_ = zip_error_code_zip(&error) == ZIP_ER_MEMORY ? VLXErrMemory : VLXErrDamaged;
    }
  }
  zip_error_fini(&error);
}

ZipArchive::~ZipArchive() {
  if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipArchive::contains(const std::string& name) const {
  return archive_ != nullptr && zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

int ZipArchive::read(const std::string& name, std::string& content) {
  content.clear();
  if (archive_ == nullptr) return status_;
  zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) return VLXErrDamaged;
  zip_stat_t stat;
  zip_stat_init(&stat);
  zip_file_t* file = nullptr;
  {
    std::lock_guard<std::mutex> lock(timeConversion);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
      return VLXErrDamaged;
    // Refused on the size the archive announces, before anything is inflated.
    if (stat.size > budget_) return VLXErrMemory;
    file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  }
  if (file == nullptr) return VLXErrDamaged;
  int result = 0;
  content.reserve(static_cast<size_t>(stat.size));
  std::vector<char> chunk(65536);
  for (;;) {
    zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
    if (n < 0) {
      result = VLXErrDamaged;
      break;
    }
    if (n == 0) break;
    // A member that inflates beyond its announced size is damaged (or a bomb).
    if (content.size() + static_cast<size_t>(n) > stat.size) {
      result = VLXErrDamaged;
      break;
    }
    content.append(chunk.data(), static_cast<size_t>(n));
  }
  zip_fclose(file);
  if (result == 0 && content.size() != stat.size) result = VLXErrDamaged;
  if (result != 0) {
    content.clear();
    return result;
  }
  budget_ -= content.size();
  return 0;
}

std::string resolveArchivePath(const std::string& base, const std::string& href) {
  std::string decoded;
  for (size_t i = 0; i < href.size(); ++i) {
    if (href[i] == '#' || href[i] == '?') break;
    if (const int value = href[i] == '%' ? hexByte(href, i + 1) : -1; value >= 0) {
      decoded.push_back(static_cast<char>(value));
      i += 2;
    } else {
      decoded.push_back(href[i]);
    }
  }
  std::vector<std::string> parts;
  if (decoded.empty() || decoded[0] != '/') {
    size_t slash = base.rfind('/');
    std::string folder = slash == std::string::npos ? "" : base.substr(0, slash);
    size_t start = 0;
    while (start < folder.size()) {
      size_t end = folder.find('/', start);
      if (end == std::string::npos) end = folder.size();
      if (end > start) parts.push_back(folder.substr(start, end - start));
      start = end + 1;
    }
  }
  size_t start = 0;
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string part = decoded.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return {};
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& p : parts) path += (path.empty() ? "" : "/") + p;
  return path;
}

}  // namespace vlx::docreader
