// Test helper: points XDG_CONFIG_HOME, XDG_DATA_HOME and HOME at a fresh
// temporary folder for the life of the object, so tests never touch the real
// settings, nor register anything in the user's data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace vlx::testing {

// Constructing saves the three variables before changing them, and the destructor restores them
// before removing the folder, so a test that fails midway still hands the real values back.
class TempConfigHome {
 public:
  TempConfigHome() {
    saveEnv("XDG_CONFIG_HOME", savedXdg_);
    saveEnv("HOME", savedHome_);
    saveEnv("XDG_DATA_HOME", savedDataHome_);
    // mkdtemp fills in the six X's in place, which needs the writable buffer of tmpl, and creates
    // only the root folder; the subfolders named below are left to whoever writes into them.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellix-defaults-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = tmpl;
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/home/.local/share").c_str(), 1);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~TempConfigHome() {
    restoreEnv("XDG_CONFIG_HOME", savedXdg_);
    restoreEnv("HOME", savedHome_);
    restoreEnv("XDG_DATA_HOME", savedDataHome_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would restore the variables and remove the folder a second time, so copying is refused.
  TempConfigHome(const TempConfigHome&) = delete;
  TempConfigHome& operator=(const TempConfigHome&) = delete;

  const std::string& root() const { return root_; }
  std::string defaultsDir() const { return root_ + "/config/vellix/defaults"; }
  std::string domainPath(const std::string& domain) const { return defaultsDir() + "/" + domain + ".json"; }

  // Writes raw bytes as a domain file.
  void writeDomainFile(const std::string& domain, const std::string& bytes) const {
    std::filesystem::create_directories(defaultsDir());
    std::ofstream out(domainPath(domain), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // A path that cannot be opened reads as an empty string.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

 private:
  static void saveEnv(const char* name, std::optional<std::string>& slot) {
    // A variable left unset keeps the slot empty, so restoreEnv unsets it again instead of setting
    // it to an empty value.
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void restoreEnv(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }

  std::string root_;
  std::optional<std::string> savedXdg_;
  std::optional<std::string> savedHome_;
  std::optional<std::string> savedDataHome_;
};

}  // namespace vlx::testing
