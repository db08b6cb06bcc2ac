// The terminal backend's alerts: each answer is the button it names, also
// when an alert has an other button and no alternate one; the end of input
// cancels where an answer cancels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "programs/vellix/terminal_backend.h"

namespace vlx {
namespace {

TEST(TerminalBackend, AnswersAreTheButtonsTheyName) {
  const std::u16string ok = u"OK", alternate = u"Cancel", other = u"Convert Anyway";
  const struct {
    const char* typed;  // "" ends the input at once (Ctrl-D)
    bool hasAlternate;
    bool hasOther;
    bool choice;  // both buttons act: runChoicePanel
    int answer;
  } cases[] = {
      {"\n", true, true, false, 1},   {"1\n", true, true, false, 1},  {"2\n", true, true, false, 0},
      {"3\n", true, true, false, -1}, {"\n", false, true, false, 1},  {"2\n", false, true, false, -1},
      {"2\n", true, false, false, 0}, {"", true, false, false, 0},    {"", true, true, false, 0},
      {"", false, true, false, 1},    {"", true, false, true, 1},     {"\n", true, false, true, 1},
      {"2\n", true, false, true, 0},
  };
  for (const auto& c : cases) {
    std::string input = c.typed;
    // An empty temporary file is input that ends at once.
    FILE* in = input.empty() ? std::tmpfile() : fmemopen(input.data(), input.size(), "r");
    FILE* out = std::tmpfile();
    TerminalBackend::Options options;
    options.interactive = true;
    options.in = in;
    options.out = out;
    TerminalBackend terminal(options);
    const int answer = c.choice ? terminal.runChoicePanel(u"Title", u"Message", ok, alternate)
                                : terminal.runAlertPanel(u"Title", u"Message", ok, c.hasAlternate ? &alternate : nullptr,
                                                         c.hasOther ? &other : nullptr);
    EXPECT_EQ(answer, c.answer) << "typed \"" << c.typed << "\" " << c.hasAlternate << c.hasOther << c.choice;
    std::fclose(in);
    std::fclose(out);
  }
}

}  // namespace
}  // namespace vlx
