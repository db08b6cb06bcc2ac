// Placeholder until the document readers land: no document type is read.
#include "platform/document_reader.h"

#include "engine/errors.h"

namespace vlx {
std::vector<std::u16string> documentReaderExtensions() { return {}; }
int readTextDocument(const std::string&, std::u16string&) { return VLXErrOpen; }
}  // namespace vlx
