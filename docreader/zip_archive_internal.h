// A ZIP archive read from memory with a budget on the bytes inflated from it,
// so that an archive bomb is refused instead of inflated.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct zip;

namespace vlx::docreader {

class ZipArchive {
 public:
  ZipArchive(std::string_view data, size_t inflateBudget);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // 0 when the archive opened, else VLXErrDamaged (or VLXErrMemory).
  int status() const { return status_; }
  bool contains(const std::string& name) const;
  // Reads the member `name` whole: 0, VLXErrDamaged when it is missing or
  // damaged, VLXErrMemory when it would exceed what is left of the budget.
  int read(const std::string& name, std::string& content);

 private:
  zip* archive_ = nullptr;
  int status_ = 0;
  size_t budget_;
};

// Resolves `href` (percent-escaped, relative) against the folder of `base`
// inside an archive; "" when it leaves the archive's root.
std::string resolveArchivePath(const std::string& base, const std::string& href);

}  // namespace vlx::docreader
