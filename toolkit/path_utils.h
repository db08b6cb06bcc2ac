// Path helpers of the converter: standardizing handed-over paths and naming
// their parts.
#pragma once

#include <string>

namespace vlx {

// "~" expanded to the home folder, "." and ".." components and redundant
// separators removed; a relative path stays relative.
std::string standardizePath(const std::string& path);
// The last component ("" for "/").
std::string lastPathComponent(const std::string& path);
// Whether `path` names a folder (following symbolic links).
bool isDirectory(const std::string& path);

}  // namespace vlx
