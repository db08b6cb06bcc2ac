/*
 * String handling of "/"-separated paths. standardizePath reads HOME and uses std::filesystem's
 * lexical normalization without touching the disk; the component helpers scan for "/" and "."
 * themselves. isDirectory is the only call that asks the file system.
 */
#include "platform/path_utils.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace vlx {

std::string standardizePath(const std::string& path) {
  std::string expanded = path;
  // Only a bare "~" or "~/..." is expanded. "~user" stays as it is, and so does "~" when HOME is
  // unset.
  if (!path.empty() && path[0] == '~' && (path.size() == 1 || path[1] == '/')) {
    if (const char* home = std::getenv("HOME")) expanded = std::string(home) + path.substr(1);
  }
  if (expanded.empty()) return expanded;
  // lexically_normal turns "a/./b/../c" into "a/c" but keeps a trailing separator; the loop below
  // strips it and leaves a lone "/" alone.
  std::string normal = std::filesystem::path(expanded).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string lastPathComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // Trailing slashes go first, so "/usr/lib/" gives "lib"; a path made only of slashes trims to
  // "/" and is returned whole.
  if (trimmed == "/") return trimmed;
  const size_t slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string deletingLastPathComponent(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Trailing separators are not skipped here: "/a/b/" gives "/a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string pathExtension(const std::string& path) {
  // Traced: for "/x/file.tar.gz/", end is the final 'z', start follows the second slash, and dot
  // precedes "gz", so the result is "gz". For "/a.b/c" the dot lies before start, so the result is
  // empty.
  const std::string::size_type end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  const std::string::size_type slash = path.rfind('/', end);
  const std::string::size_type start = slash == std::string::npos ? 0 : slash + 1;
  const std::string::size_type dot = path.rfind('.', end);
  if (dot == std::string::npos || dot < start) return {};
  return path.substr(dot + 1, end - dot);
}

std::string lastPathComponentWithoutExtension(const std::string& path) {
  std::string name = lastPathComponent(path);
  // Only the last dot counts, so "archive.tar.gz" gives "archive.tar".
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
  return name;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  // Any stat failure, a missing path included, counts as not a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vlx
