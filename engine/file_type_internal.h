// The extension of a file name, shared by the file typing and the document
// reader. Internal to the library.
#pragma once

#include <string>

namespace vlx {

// The part after the last "." of the path's last component (trailing "/"
// ignored); empty when that component has no ".".
std::string pathExtension(const std::string& path);

}  // namespace vlx
