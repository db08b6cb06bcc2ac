/*
 * Path helpers built from string handling, std::filesystem's lexical normalization and stat(2);
 * only isDirectory looks at the file system.
 */
#include "toolkit/path_utils.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace vlx {

std::string standardizePath(const std::string& path) {
  std::string expanded = path;
  // Only a leading "~" alone or followed by "/" is expanded; "~user" stays as written, and so does
  // "~" when HOME is unset.
  if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    if (const char* home = std::getenv("HOME")) expanded = std::string(home) + path.substr(1);
  }
  if (expanded.empty()) return expanded;
  std::string normal = std::filesystem::path(expanded).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string lastPathComponent(const std::string& path) {
  // Trailing slashes are trimmed first, so "a/b/" gives "b" rather than "".
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed == "/") return trimmed;
  const size_t slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vlx
