/*
 * Implements the headless fakes as script-and-record objects. Each call first appends what it was
 * asked to a public record, then answers from a queue the test filled, falling back to a default
 * or a cancel when that queue is empty. Deferred calls wait in pending_ until runPendingCalls
 * drains them. A modal run takes its result from stopModalWithCode, which the scripted handler
 * calls while the run is in progress. Modal sessions are owned by the backend, so their pointers
 * live as long as it does.
 */
#include "tests/support/headless_backend.h"

#include "platform/localization.h"

namespace vlx {

int HeadlessBackend::runAlertPanel(const std::u16string& title, const std::u16string& message,
                                   const std::u16string& defaultButton,
                                   const std::u16string* alternateButton,
                                   const std::u16string* otherButton) {
  // The alert is recorded before onAlert runs, so the callback already sees it as alerts.back().
  alerts.push_back({title, message, defaultButton, alternateButton != nullptr,
                    otherButton != nullptr});
  if (onAlert) onAlert();
  // With no queued answer the alert returns 1.
  if (alertAnswers.empty()) return 1;
  int answer = alertAnswers.front();
  alertAnswers.pop_front();
  return answer;
}

int HeadlessBackend::runChoicePanel(const std::u16string& title, const std::u16string& message,
                                    const std::u16string& defaultButton, const std::u16string& alternateButton) {
  const int answer = runAlertPanel(title, message, defaultButton, &alternateButton, nullptr);
  // runAlertPanel has just pushed exactly one alert, so back() is this panel's record.
  alerts.back().choice = true;
  return answer;
}

int HeadlessBackend::runModalSession(ModalSession*) {
  ++modalSessionRuns;
  if (onSessionTurn) onSessionTurn();
  return 0;
}

std::vector<std::u16string> HeadlessBackend::textDocumentTypes() {
  ++textTypesRequests;
  return textTypes;
}

void HeadlessBackend::performAfterDelay0(std::function<void()> call) { pending_.push_back(std::move(call)); }

void HeadlessBackend::runPendingCalls() {
  while (!pending_.empty()) {
    // The call is moved out and popped before it runs. Calls it queues then land at the end and
    // are run by this same loop, which stops only when a call queues nothing.
    std::function<void()> call = std::move(pending_.front());
    pending_.pop_front();
    call();
  }
}

int HeadlessBackend::runModalForWindow(Window& window) {
  modalWindowsRun.push_back(&window);
  window.makeKeyAndOrderFront();
  // Cleared first so a code set before this run is not returned; a handler that never calls
  // stopModalWithCode, or no handler, gives 0. It is cleared again afterwards so no code lingers
  // between runs.
  stopCode_.reset();
  if (!modalScript.empty()) {
    std::function<void(Window&)> handler = std::move(modalScript.front());
    modalScript.pop_front();
    handler(window);
  }
  const int code = stopCode_.value_or(0);
  stopCode_.reset();
  return code;
}

void HeadlessBackend::stopModalWithCode(int code) { stopCode_ = code; }

ModalSession* HeadlessBackend::beginModalSessionForWindow(Window& window) {
  sessionWindows.push_back(&window);
  window.makeKeyAndOrderFront();
  // sessions_ keeps each session alive, so the returned pointer stays valid after endModalSession,
  // which only counts the call.
  sessions_.push_back(std::make_unique<ModalSession>());
  return sessions_.back().get();
}

void HeadlessBackend::endModalSession(ModalSession*) { ++sessionsEnded; }

void HeadlessBackend::beginSheet(Window& sheet, Window& window) {
  sheets.emplace_back(&sheet, &window);
  sheet.makeKeyAndOrderFront();
}

void HeadlessBackend::endSheet(Window& sheet) { endedSheets.push_back(&sheet); }

void HeadlessBackend::beginAlertSheet(const std::u16string& title, const std::u16string& message,
                                      const std::u16string&, Window& window) {
  sheetAlerts.push_back({title, message, &window});
}

std::optional<std::vector<std::string>> HeadlessOpenPanel::runModal(bool allowsMultipleSelection) {
  runs.push_back(allowsMultipleSelection);
  if (answers.empty()) return std::nullopt;
  std::vector<std::string> answer = std::move(answers.front());
  answers.pop_front();
  // A queued empty list cancels, just as an empty queue does.
  if (answer.empty()) return std::nullopt;
  return answer;
}

std::optional<std::vector<std::string>> HeadlessOpenPanel::runModalForTypes(
    bool allowsMultipleSelection, const std::vector<std::string>& fileTypes) {
  fileTypesOfRuns.push_back(fileTypes);
  return runModal(allowsMultipleSelection);
}

std::optional<std::string> HeadlessSavePanel::runModal(const std::string& directory,
                                                       const std::u16string& proposedName,
                                                       const std::string& requiredFileType) {
  runs.push_back({directory, proposedName, requiredFileType});
  if (answers.empty()) return std::nullopt;
  std::optional<std::string> answer = std::move(answers.front());
  answers.pop_front();
  if (!answer) return std::nullopt;
  // A chosen path is passed through withRequiredExtension with the run's requiredFileType before
  // it is returned.
  return withRequiredExtension(*answer, requiredFileType);
}

bool HeadlessWorkspace::openFile(const std::string& path, const std::string& appName, bool deactivate) {
  opened.push_back({path, appName, deactivate});
  return true;
}

bool HeadlessWorkspace::openURL(const std::string& url) {
  urls.push_back(url);
  return openURLSucceeds;
}

std::u16string HeadlessWorkspace::displayNameAtPath(const std::string& path) {
  // For example, "/a/b.txt" gives "b.txt", a path without a slash comes back whole, and a trailing
  // slash gives an empty name.
  const size_t slash = path.find_last_of('/');
  return utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1));
}

std::optional<std::vector<std::u16string>> HeadlessWorkspace::componentsToDisplayForPath(
    const std::string& path) {
  if (!displayVolume) return std::nullopt;
  // The volume name comes first. Empty pieces from leading, doubled or trailing slashes are
  // skipped, so "/a//b/" with volume "V" gives V, a, b.
  std::vector<std::u16string> out{*displayVolume};
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) out.push_back(utf8ToUtf16(path.substr(start, slash - start)));
    start = slash + 1;
  }
  return out;
}

}  // namespace vlx
