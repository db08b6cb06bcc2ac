#include "platform/ui.h"

#include "platform/document_reader.h"
#include "platform/headless/headless_backend.h"

namespace vlx {

ProgressIndicator::~ProgressIndicator() = default;
ModalSession::~ModalSession() = default;
Backend::~Backend() = default;

namespace {
Backend* installedBackend = nullptr;

Backend& builtInBackend() {
  // Until a front end installs its own, the text document types are those
  // of the library's document reader.
  struct BuiltIn : HeadlessBackend {
    BuiltIn() { textTypes = documentReaderExtensions(); }
  };
  static BuiltIn headless;
  return headless;
}
}  // namespace

Backend& platformBackend() { return installedBackend ? *installedBackend : builtInBackend(); }

void setPlatformBackend(Backend* backend) { installedBackend = backend; }

int runModalSession(ModalSession* session) { return platformBackend().runModalSession(session); }

}  // namespace vlx
