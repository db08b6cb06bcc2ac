// The terminal backend's alerts: each answer is the button it names, also
// when an alert has an other button and no alternate one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "programs/vellix/terminal_backend.h"

namespace vlx {
namespace {

TEST(TerminalBackend, AnswersAreTheButtonsTheyName) {
  const std::u16string ok = u"OK", alternate = u"Cancel", other = u"Convert Anyway";
  const struct {
    const char* typed;
    bool hasAlternate;
    bool hasOther;
    int answer;
  } cases[] = {
      {"\n", true, true, 1},  {"1\n", true, true, 1},  {"2\n", true, true, 0},  {"3\n", true, true, -1},
      {"\n", false, true, 1}, {"2\n", false, true, -1}, {"2\n", true, false, 0},
  };
  for (const auto& c : cases) {
    std::string input = c.typed;
    FILE* in = fmemopen(input.data(), input.size(), "r");
    FILE* out = std::tmpfile();
    TerminalBackend::Options options;
    options.interactive = true;
    options.in = in;
    options.out = out;
    TerminalBackend terminal(options);
    EXPECT_EQ(terminal.runAlertPanel(u"Title", u"Message", ok, c.hasAlternate ? &alternate : nullptr,
                                     c.hasOther ? &other : nullptr),
              c.answer)
        << c.typed << c.hasAlternate << c.hasOther;
    std::fclose(in);
    std::fclose(out);
  }
}

}  // namespace
}  // namespace vlx
