// A temporary folder of its own for each test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vlx::test {

// Each object owns one freshly created folder; copying is deleted, so exactly one destructor
// removes it.
class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellix-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; a failure marks the test as failed without stopping
    // it.
    if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ignored;
    // Removes the folder with all it holds; errors are ignored, so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace vlx::test
