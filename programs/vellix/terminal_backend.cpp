/*
 * Implements the terminal program's Backend and Application. Alerts become numbered prompts
 * written to options_.out and answered from options_.in through choose. Queued calls run in order
 * from run, modal windows and sheets are driven by handlers registered per window, and the modal
 * session redraws a one-line progress display using a carriage return and an erase-line escape.
 * Since that line shares the output stream with messages, say, readLine and endModalSession erase
 * it first (lineShown_). While an instance lives, file names are shown shell-quoted.
 */
#include "programs/vellix/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cstdlib>

#include "platform/localization.h"
#include "programs/vellix/name_quoting.h"
#include "toolkit/file_name_text.h"

namespace vlx {

namespace {
std::string utf8(const std::u16string& text) { return utf16ToUtf8(text); }
}  // namespace

// Asks the output stream's descriptor for its window size. When that fails, COLUMNS is used if it
// lies from 1 to 9999; anything else, such as "abc" (read as 0), falls back to 80.
size_t TerminalBackend::columns() const {
  struct winsize size {};
  if (ioctl(fileno(options_.out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* variable = std::getenv("COLUMNS")) {
    const long n = std::strtol(variable, nullptr, 10);
    if (n > 0 && n < 10000) return static_cast<size_t>(n);
  }
  return 80;
}

size_t displayWidth(const std::u16string& text) {
  size_t width = 0;
  // Every UTF-16 unit counts except low surrogates, so a surrogate pair counts once: "a😀" has
  // three units and width 2. Each character is taken as one column.
  for (char16_t unit : text) width += unit < 0xDC00 || unit > 0xDFFF;  // one a character
  return width;
}

// The file-name form is set for the whole program here and cleared in the destructor, so the
// quoting holds exactly while the backend lives.
TerminalBackend::TerminalBackend(Options options) : options_(options) {
  // Every name the program shows, in its messages as in the controllers'
  // texts, quoted as the shell would quote it.
  setFileNameForm([](const std::string& name) { return utf8ToUtf16(shellQuotedName(name)); });
}

TerminalBackend::~TerminalBackend() { setFileNameForm(nullptr); }

void TerminalBackend::say(const std::u16string& text) {
  clearProgressLine();
  std::fprintf(options_.out, "%s\n", utf8(text).c_str());
  std::fflush(options_.out);
}

std::optional<std::string> TerminalBackend::readLine(const std::u16string& prompt) {
  clearProgressLine();
  std::fprintf(options_.out, "%s", utf8(prompt).c_str());
  std::fflush(options_.out);
  std::string line;
  int c;
  while ((c = std::fgetc(options_.in)) != EOF && c != '\n') line += static_cast<char>(c);
  // Only an end of input with nothing read gives nothing. A newline is written first so the next
  // output starts on a fresh line. A last line without a newline is still returned.
  if (c == EOF && line.empty()) {
    std::fprintf(options_.out, "\n");
    return std::nullopt;
  }
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  return line.substr(start);
}

size_t TerminalBackend::choose(const std::u16string& question, const std::vector<std::u16string>& answers,
                               size_t defaultIndex, std::optional<size_t> endOfInputIndex) {
  if (!question.empty()) say(question);
  // The question is still printed, but without a terminal, or with only one answer, nothing is
  // read.
  if (!options_.interactive || answers.size() < 2) return defaultIndex;
  // The answers side by side, a new line before one that would not fit the
  // terminal's width, so that none is broken in two.
  std::u16string prompt;
  // One column is kept free so that a full line never reaches the edge and wraps: on 80 columns
  // the limit is 79.
  const size_t width = columns() > 1 ? columns() - 1 : 1;
  size_t lineWidth = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    std::u16string answer = utf8ToUtf16(std::to_string(i + 1)) + u") " + answers[i];
    if (i == defaultIndex) answer += u" *";
    const size_t answerWidth = displayWidth(answer);
    // For example, at lineWidth 70 an answer of width 8 needs 70+2+8 = 80 > 79, so it starts a new
    // line. An answer wider than the limit still goes on a line of its own.
    if (lineWidth > 0 && lineWidth + 2 + answerWidth > width) {
      prompt += u"\n";
      lineWidth = 0;
    } else if (lineWidth > 0) {
      prompt += u"  ";
      lineWidth += 2;
    }
    prompt += answer;
    lineWidth += answerWidth;
  }
  prompt += u"\n> ";
  for (;;) {
    std::optional<std::string> line = readLine(prompt);
    if (!line) return endOfInputIndex.value_or(defaultIndex);
    if (line->empty()) return defaultIndex;
    // A number, or the start of an answer's title.
    char* end = nullptr;
    const long n = std::strtol(line->c_str(), &end, 10);
    // Numbers are 1-based: "2" picks index 1. A number out of range, such as "0" or "9", falls
    // through to the title match.
    if (end && *end == '\0' && n >= 1 && static_cast<size_t>(n) <= answers.size()) return static_cast<size_t>(n - 1);
    for (size_t i = 0; i < answers.size(); ++i) {
      const std::string title = utf8(answers[i]);
      // A case-insensitive prefix of the title in UTF-8, where the first answer in list order
      // wins: "r" picks the first title that begins with r.
      if (title.size() >= line->size() && strncasecmp(title.c_str(), line->c_str(), line->size()) == 0) return i;
    }
    // The prompt is shown again until an answer matches or input ends.
    say(localizedString("Please answer with one of the numbers shown, or press Enter."));
  }
}

int TerminalBackend::runAlertPanel(const std::u16string& title, const std::u16string& message,
                                   const std::u16string& defaultButton, const std::u16string* alternateButton,
                                   const std::u16string* otherButton) {
  std::u16string question = title;
  if (!message.empty()) question += u"\n" + message;
  return alert(question, title, defaultButton, alternateButton, otherButton);
}

int TerminalBackend::runChoicePanel(const std::u16string& title, const std::u16string& message,
                                    const std::u16string& defaultButton, const std::u16string& alternateButton) {
  std::u16string question = title;
  if (!message.empty()) question += u"\n" + message;
  // The alternate button is not a cancel here, so Ctrl-D gives the default answer.
  return alert(question, title, defaultButton, &alternateButton, nullptr, false);
}

int TerminalBackend::runFileAlertPanel(const std::string& path, const std::u16string& title,
                                       const std::u16string& message, const std::u16string& defaultButton,
                                       const std::u16string* alternateButton, const std::u16string* otherButton) {
  // "vellix: FILE: message", as terminal programs name what they speak of; a
  // report of one line, a question with its explanation below.
  std::u16string text = u"vellix: " + fileNameText(path) + u": " + title;
  // When there are buttons to choose among, the message goes below the title as an explanation;
  // otherwise it is a one-line report.
  if (!message.empty()) text += (alternateButton || otherButton ? u"\n" : u" ") + message;
  return alert(text, title, defaultButton, alternateButton, otherButton);
}

int TerminalBackend::alert(const std::u16string& question, const std::u16string& title,
                           const std::u16string& defaultButton, const std::u16string* alternateButton,
                           const std::u16string* otherButton, bool alternateCancels) {
  std::vector<std::u16string> answers{defaultButton};
  if (alternateButton) answers.push_back(*alternateButton);
  if (otherButton) answers.push_back(*otherButton);
  size_t defaultIndex = 0;
  // Replacing asked for on the command line needs no question; without a
  // terminal to ask, an existing file is kept otherwise.
  if (alternateButton && title == localizedString("Replace existing file?")) {
    if (options_.replace) {
      say(question + u"\n-> " + defaultButton);
      // With --replace the default button is taken without asking, and the decision is echoed.
      return 1;
    }
    // Without a terminal the default moves to the alternate answer, so the existing file is kept.
    if (!options_.interactive) defaultIndex = 1;
  }
  // Ending the input (Ctrl-D) is the terminal's Escape: it cancels where an
  // answer cancels.
  std::optional<size_t> cancelIndex;
  if (alternateButton && alternateCancels) cancelIndex = 1;
  const size_t chosen = choose(question, answers, defaultIndex, cancelIndex);
  // Without a terminal the chosen answer is echoed, so the output shows what was decided.
  if (!options_.interactive && answers.size() > 1) say(u"-> " + answers[chosen]);
  // The answers are listed default, alternate, other, leaving out those not given.
  if (chosen == 0) return 1;
  // The alternate button gives 0 only when it exists: if just an other button was given, it sits
  // at index 1 and gives -1.
  return chosen == 1 && alternateButton ? 0 : -1;
}

void TerminalBackend::clearProgressLine() {
  if (!lineShown_) return;
  // \r goes back to column 0 and ESC[K erases to the end of the line, leaving the cursor where the
  // next text belongs.
  std::fprintf(options_.out, "\r\033[K");
  lineShown_ = false;
}

int TerminalBackend::runModalSession(ModalSession*) {
  if (options_.showProgress && progressLine) {
    // Cut to the terminal's width: a line that wrapped could not be redrawn in place.
    std::u16string text = progressLine();
    // For example, 80 columns allow 79 characters.
    const size_t width = columns() > 1 ? columns() - 1 : 1;
    if (displayWidth(text) > width) {
      size_t keep = 0;
      // Units are kept until width characters have been counted. The next loop takes in any
      // trailing low surrogates, so a pair is never cut in half.
      for (size_t shown = 0; keep < text.size() && shown < width; ++keep)
        if (text[keep] < 0xDC00 || text[keep] > 0xDFFF) ++shown;
      while (keep < text.size() && text[keep] >= 0xDC00 && text[keep] <= 0xDFFF) ++keep;
      text.resize(keep);
    }
    std::string line = utf8(text);
    // Each turn overwrites the previous progress text in place.
    std::fprintf(options_.out, "\r\033[K%s", line.c_str());
    std::fflush(options_.out);
    lineShown_ = true;
  }
  return 0;
}

// Calls are only queued here; run carries them out, first in, first out.
void TerminalBackend::performAfterDelay0(std::function<void()> call) { pending_.push_back(std::move(call)); }

void TerminalBackend::run() {
  // Calls queued by a running call are run in the same loop. terminate stops it before the next
  // call.
  while (!pending_.empty() && !terminated_) {
    std::function<void()> call = std::move(pending_.front());
    pending_.pop_front();
    call();
  }
}

void TerminalBackend::setWindowHandler(Window* window, std::function<void(Window&)> handler) {
  handlers_[window] = std::move(handler);
}

int TerminalBackend::runModalForWindow(Window& window) {
  // Clearing first keeps a code left from an earlier run from leaking in. A window without a
  // handler, or a handler that never stops, returns 0.
  stopCode_.reset();
  window.makeKeyAndOrderFront();
  auto it = handlers_.find(&window);
  if (it != handlers_.end()) it->second(window);
  const int code = stopCode_.value_or(0);
  stopCode_.reset();
  return code;
}

void TerminalBackend::stopModalWithCode(int code) { stopCode_ = code; }

ModalSession* TerminalBackend::beginModalSessionForWindow(Window& window) {
  window.makeKeyAndOrderFront();
  // Each begin replaces the previous session, so the returned pointer stays valid until the next
  // begin or until the backend is destroyed.
  session_ = std::make_unique<ModalSession>();
  return session_.get();
}

// Erases the progress line so the following messages start at column 0.
void TerminalBackend::endModalSession(ModalSession*) { clearProgressLine(); }

// The sheet's handler runs to completion before this returns, so endSheet has nothing left to do.
void TerminalBackend::beginSheet(Window& sheet, Window&) {
  sheet.makeKeyAndOrderFront();
  auto it = handlers_.find(&sheet);
  if (it != handlers_.end()) it->second(sheet);
}

void TerminalBackend::endSheet(Window&) {}

void TerminalBackend::beginAlertSheet(const std::u16string& title, const std::u16string& message,
                                      const std::u16string&, Window&) {
  // The alert is printed and returns at once; there is only its one button, so nothing is asked.
  say(message.empty() ? title : title + u"\n" + message);
}

void TerminalBackend::beep() {
  // The bell is written only to a terminal, so redirected output gets no BEL bytes.
  if (isatty(fileno(options_.out))) std::fputc('\a', options_.out);
}

}  // namespace vlx
