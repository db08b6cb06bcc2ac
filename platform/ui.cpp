/*
 * Supplies the Backend's default methods and the process-wide choice of backend. runChoicePanel
 * and runFileAlertPanel both reduce to runAlertPanel. platformBackend reads an atomic pointer and
 * falls back to a built-in backend whose alerts answer 1. AlertFileScope keeps a per-thread chain
 * linked through each scope's outer_ pointer, and current() reads only the calling thread's
 * innermost scope.
 */
#include "platform/ui.h"

#include <atomic>

#include "platform/localization.h"

namespace vlx {

ProgressIndicator::~ProgressIndicator() = default;
ModalSession::~ModalSession() = default;
Backend::~Backend() = default;

int Backend::runChoicePanel(const std::u16string& title, const std::u16string& message,
                            const std::u16string& defaultButton, const std::u16string& alternateButton) {
  // A non-null alternate pointer makes that button present; the other button is passed as null, so
  // it is absent.
  return runAlertPanel(title, message, defaultButton, &alternateButton, nullptr);
}

int Backend::runFileAlertPanel(const std::string& path, const std::u16string& title,
                               const std::u16string& message, const std::u16string& defaultButton,
                               const std::u16string* alternateButton, const std::u16string* otherButton) {
  std::u16string named = utf8ToUtf16(path);
  // With path "/tmp/a.txt" and message "Locked", the text is the path, a blank line, then
  // "Locked"; an empty message leaves only the path.
  if (!message.empty()) named += u"\n\n" + message;
  return runAlertPanel(title, named, defaultButton, alternateButton, otherButton);
}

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
  // A function-local static is built on first use, so it does not depend on the order of static
  // initialization.
  static DefaultBackend backend;
  return backend;
}

}  // namespace

Backend& platformBackend() {
  // The acquire load pairs with the release store in setPlatformBackend, so a backend installed
  // from another thread is seen fully constructed.
  Backend* backend = installedBackend.load(std::memory_order_acquire);
  return backend ? *backend : builtInBackend();
}

void setPlatformBackend(Backend* backend) { installedBackend.store(backend, std::memory_order_release); }

namespace {
thread_local const AlertFileScope* innermostScope = nullptr;
}  // namespace

// Pushes this scope onto the thread's chain. The destructor pops it by restoring outer_, so scopes
// must end in the reverse order of their creation, as stack lifetimes give.
AlertFileScope::AlertFileScope(std::string path) : path_(std::move(path)), outer_(innermostScope) {
  innermostScope = this;
}

AlertFileScope::~AlertFileScope() { innermostScope = outer_; }

const std::string* AlertFileScope::current() { return innermostScope ? &innermostScope->path_ : nullptr; }

int runModalSession(ModalSession* session) { return platformBackend().runModalSession(session); }

}  // namespace vlx
