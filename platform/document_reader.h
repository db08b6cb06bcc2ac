// Reading the plain text of other text documents.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace vlx {
VLX_EXPORT std::vector<std::u16string> documentReaderExtensions();
VLX_EXPORT int readTextDocument(const std::string& path, std::u16string& text);
}  // namespace vlx
