// The terminal front end's application object and library backend. Alerts
// are prompts on the terminal (Enter takes the default button); without a
// terminal every question takes its default answer, except that an existing
// file is only replaced when the user said so beforehand. Modal windows and
// sheets are run by handlers that the program registers for them; the
// conversion window's modal session draws a progress line.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "toolkit/widgets.h"

namespace vlx {

// Characters of `text` as a terminal shows them (one column each).
size_t displayWidth(const std::u16string& text);

class TerminalBackend : public Backend, public Application {
 public:
  struct Options {
    // Questions are asked (standard input is a terminal and answers are wanted).
    bool interactive = false;
    // Without asking, "Replace existing file?" is answered Replace.
    bool replace = false;
    // The progress line is drawn (standard error is a terminal).
    bool showProgress = false;
    FILE* in = stdin;
    FILE* out = stderr;
  };
  // Shows file names quoted as the shell would (fileNameText) while it lives.
  explicit TerminalBackend(Options options);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Backend
  int runAlertPanel(const std::u16string& title, const std::u16string& message,
                    const std::u16string& defaultButton, const std::u16string* alternateButton,
                    const std::u16string* otherButton) override;
  int runFileAlertPanel(const std::string& path, const std::u16string& title, const std::u16string& message,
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
  void terminate() override { terminated_ = true; }
  uint32_t currentModifierFlags() override { return modifierFlags; }
  void beep() override;

  // Runs the queued calls until none is left or the program is terminated.
  void run();
  bool terminated() const { return terminated_; }

  // Asks `question` with numbered `answers`; Enter (or no terminal) takes
  // `defaultIndex`, the end of input (Ctrl-D) `endOfInputIndex` when given
  // (the answer that cancels), else `defaultIndex`. Returns the index chosen.
  size_t choose(const std::u16string& question, const std::vector<std::u16string>& answers, size_t defaultIndex,
                std::optional<size_t> endOfInputIndex = std::nullopt);
  // Reads one line after `prompt`; nothing at the end of input.
  std::optional<std::string> readLine(const std::u16string& prompt);
  // Writes a line of text to the terminal side (standard error).
  void say(const std::u16string& text);
  const Options& options() const { return options_; }
  // The width of the terminal written to: its window's, else $COLUMNS, else 80.
  size_t columns() const;

  // A handler runs `window` when it is run modally or begun as a sheet; it
  // ends a modal run with stopModalWithCode.
  void setWindowHandler(Window* window, std::function<void(Window&)> handler);
  // The text of the progress line, asked for at every session turn.
  std::function<std::u16string()> progressLine;
  uint32_t modifierFlags = 0;

 private:
  // Shows `question` (the alert as the terminal writes it) and takes the
  // answer; `title` tells which alert it is. The end of input gives the
  // alternate button when it cancels, else the default one.
  int alert(const std::u16string& question, const std::u16string& title, const std::u16string& defaultButton,
            const std::u16string* alternateButton, const std::u16string* otherButton, bool alternateCancels = true);
  void clearProgressLine();
  Options options_;
  std::deque<std::function<void()>> pending_;
  std::map<Window*, std::function<void(Window&)>> handlers_;
  std::optional<int> stopCode_;
  std::unique_ptr<ModalSession> session_;
  bool terminated_ = false;
  bool lineShown_ = false;
};

}  // namespace vlx
