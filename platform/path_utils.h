// Path helpers: standardizing handed-over paths and naming their parts. Paths
// are the file system's bytes; only "/" and "." have a meaning here.
#pragma once

#include <string>

namespace vlx {

// "~" expanded to the home folder, "." and ".." components and redundant
// separators removed; a relative path stays relative.
std::string standardizePath(const std::string& path);
// The last component, trailing separators ignored ("" for "", "/" for "/").
std::string lastPathComponent(const std::string& path);
// The folder holding `path`: everything before its last separator; "." when
// it has none, "/" for a file in the root.
std::string deletingLastPathComponent(const std::string& path);
// The part after the last "." of the last component (trailing separators
// ignored); empty when that component has no ".".
std::string pathExtension(const std::string& path);
// The last component without its extension: what precedes its last ".", the
// whole component when it has none (so ".hidden" gives "").
std::string lastPathComponentWithoutExtension(const std::string& path);
// Whether `path` names a folder (following symbolic links).
bool isDirectory(const std::string& path);

}  // namespace vlx
