// The application object and library backend of the desktop front end:
// alerts are application-modal message boxes, modal windows and sessions run
// nested event loops, sheets are window-modal dialogs on their window.
//
// Calls queued with performAfterDelay0 run on the main event loop only, never
// inside a modal loop (an alert, a modal window or the conversion window's
// session): a file group that arrives while one of them is up is processed
// once it has ended.
#pragma once

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui.h"
#include "toolkit/widgets.h"

class QEventLoop;
class QWidget;

namespace vlx {

class QtApplication : public QObject, public Backend, public Application {
  Q_OBJECT
 public:
  QtApplication();
  ~QtApplication() override;

  // Backend
  int runAlertPanel(const std::u16string& title, const std::u16string& message,
                    const std::u16string& defaultButton, const std::u16string* alternateButton,
                    const std::u16string* otherButton) override;
  int runChoicePanel(const std::u16string& title, const std::u16string& message,
                     const std::u16string& defaultButton, const std::u16string& alternateButton) override;
  int runModalSession(ModalSession* session) override;

  // Application
  void performAfterDelay0(std::function<void()> call) override;
  int runModalForWindow(Window& window) override;
  void stopModalWithCode(int code) override;
  ModalSession* beginModalSessionForWindow(Window& window) override;
  void endModalSession(ModalSession* session) override;
  void beginSheet(Window& sheet, Window& window) override;
  void endSheet(Window& sheet) override;
  void beginAlertSheet(const std::u16string& title, const std::u16string& message,
                       const std::u16string& button, Window& window) override;
  void terminate() override;
  uint32_t currentModifierFlags() override;
  void beep() override;

  // Counts a modal loop of the front end's own (such as the Open panel).
  void enterModal() { ++modalDepth_; }
  void leaveModal();

  // Told of every modal dialog once its loop runs (alerts, modal windows,
  // the Open panel's dialog is not included) and of every alert sheet when
  // it is shown; tests answer them and the screenshot program takes
  // pictures from here.
  std::function<void(QWidget*)> onModalShown;
  // Told at every turn of a modal session, with the session's window.
  std::function<void(QWidget*)> onSessionTurn;
  // Replaces the keyboard's modifier state (tests on a display without keys).
  std::optional<uint32_t> modifierFlagsOverride;

 private:
  // An alert panel; Escape gives the alternate button when it cancels.
  int runAlert(const std::u16string& title, const std::u16string& message, const std::u16string& defaultButton,
               const std::u16string* alternateButton, const std::u16string* otherButton, bool alternateCancels);
  void scheduleDrain();
  void drain();
  void announce(QWidget* modal);

  std::deque<std::function<void()>> pending_;
  bool drainScheduled_ = false;
  int modalDepth_ = 0;
  struct ModalRun {
    QEventLoop* loop;
    int code;
  };
  std::vector<ModalRun*> runs_;
  std::vector<QPointer<QWidget>> sessionWindows_;
};

}  // namespace vlx
