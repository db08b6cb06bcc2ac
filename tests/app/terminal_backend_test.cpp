// The terminal backend's alerts: each answer is the button it names, also
// when an alert has an other button and no alternate one; the end of input
// cancels where an answer cancels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "programs/vellix/name_quoting.h"
#include "programs/vellix/terminal_backend.h"
#include "toolkit/file_name_text.h"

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

// Names are shown as the shell quotes them: plain ones as they are, others
// in quotes, and no byte of a name reaches the terminal as a control.
TEST(TerminalBackend, NamesAreQuotedAsTheShellQuotesThem) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"book.txt", "book.txt"},
      {"/home/ana/Kniha_1,2+3=@x^%.pdb", "/home/ana/Kniha_1,2+3=@x^%.pdb"},
      {"kůň (Win-CE).pdb", "'kůň (Win-CE).pdb'"},
      {"café.txt", "café.txt"},
      {"", "''"},
      {"~notes", "'~notes'"},
      {"$(touch x); `y`", "'$(touch x); `y`'"},
      {"it's.txt", "'it'\\''s.txt'"},
      {"a\nb", "'a'$'\\n''b'"},
      {"\x1b[31mred\x1b[0m", "$'\\033''[31mred'$'\\033''[0m'"},
      {"tab\t\x7f", "'tab'$'\\t\\177'"},
      // Latin-1, a truncated sequence, C1's CSI and the right-to-left override.
      {"caf\xe9.txt", "'caf'$'\\351''.txt'"},
      {"x\xe2\x82", "'x'$'\\342\\202'"},
      {"\xc2\x9b" "2J", "$'\\302\\233''2J'"},
      {"\xe2\x80\xae" "txt.exe", "$'\\342\\200\\256''txt.exe'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shellQuotedName(c.name), c.shown) << c.name;
  }
  // The backend shows every name so while it lives, in its own messages as in
  // the texts the controllers make.
  FILE* out = std::tmpfile();
  TerminalBackend::Options options;
  options.out = out;
  {
    TerminalBackend terminal(options);
    EXPECT_EQ(fileNameText("a\nb"), u"'a'$'\\n''b'");
    terminal.runFileAlertPanel("/tmp/x\x1b]0;owned\x07.txt", u"Error opening file.", u"", u"OK", nullptr, nullptr);
  }
  EXPECT_EQ(fileNameText("a\nb"), u"a\nb");
  std::rewind(out);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_EQ(std::string(line), "vellix: '/tmp/x'$'\\033'']0;owned'$'\\a''.txt': Error opening file.\n");
  std::fclose(out);
}

}  // namespace
}  // namespace vlx
