#include "platform/ui.h"

#include <atomic>

namespace vlx {

ProgressIndicator::~ProgressIndicator() = default;
ModalSession::~ModalSession() = default;
Backend::~Backend() = default;

namespace {

// Until a front end installs its backend: every alert takes its default
// button, a modal session has nothing to do.
class DefaultBackend : public Backend {
 public:
  int runAlertPanel(const std::u16string&, const std::u16string&, const std::u16string&,
                    const std::u16string*, const std::u16string*) override {
    return 1;
  }
  int runModalSession(ModalSession*) override { return 0; }
};

std::atomic<Backend*> installedBackend{nullptr};

Backend& builtInBackend() {
  static DefaultBackend backend;
  return backend;
}

}  // namespace

Backend& platformBackend() {
  Backend* backend = installedBackend.load(std::memory_order_acquire);
  return backend ? *backend : builtInBackend();
}

void setPlatformBackend(Backend* backend) { installedBackend.store(backend, std::memory_order_release); }

int runModalSession(ModalSession* session) { return platformBackend().runModalSession(session); }

}  // namespace vlx
