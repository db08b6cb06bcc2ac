// The terminal program's first run as a new user meets it: on a real
// terminal (a pseudo-terminal here), pressing Enter at every question.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/localization.h"
#include "tests/support/temp_config_home.h"

namespace vlx::testing {
namespace {

struct Session {
  int status = -1;
  std::string transcript;
};

// Runs vellix with `args` in `folder` on a terminal `columns` wide, answering
// every question with Enter as it is asked (a prompt ends in "> " or ": ").
Session runOnTerminal(const std::string& folder, const std::vector<std::string>& args, unsigned short columns) {
  Session s;
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = columns;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>("vellix")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELLIX_PROGRAM, argv.data());
    _exit(127);
  }
  if (pid < 0) return s;
  size_t answered = 0;  // the transcript's length when Enter was last pressed
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;  // a minute without output: something hangs
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program has ended (EIO)
    s.transcript.append(buffer, static_cast<size_t>(n));
    const std::string& t = s.transcript;
    const bool prompt = t.size() >= 2 && (t.compare(t.size() - 2, 2, "> ") == 0 || t.compare(t.size() - 2, 2, ": ") == 0);
    if (prompt && t.size() != answered) {
      answered = t.size();
      if (write(master, "\r", 1) != 1) break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return s;
}

TEST(FirstRun, EnterAtEveryQuestionConvertsTheFile) {
  TempConfigHome home;
  const std::string files = home.root() + "/files";
  std::filesystem::create_directories(files);
  // A UTF-8 text with typographic punctuation.
  std::ofstream(files + "/book.txt") << "The \xE2\x80\x9C" "first\xE2\x80\x9D run\xE2\x80\xA6\n";

  const Session s = runOnTerminal(files, {"book.txt"}, 60);
  EXPECT_EQ(s.status, 0) << s.transcript;
  EXPECT_NE(s.transcript.find("Welcome to Vellix Converter."), std::string::npos) << s.transcript;
  EXPECT_TRUE(std::filesystem::exists(files + "/book (Win-W).pdb")) << s.transcript;
  EXPECT_EQ(s.transcript.find("Zentra"), std::string::npos) << s.transcript;

  // The welcome's choices fit the terminal's 60 columns, none broken in two.
  const size_t from = s.transcript.find("Language group:");
  ASSERT_NE(from, std::string::npos);
  std::istringstream lines(s.transcript.substr(from, s.transcript.find("> ", from) - from));
  bool cyrillic = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LT(utf8ToUtf16(line).size(), 60u) << line;
    cyrillic = cyrillic || line.find("Cyrillic") != std::string::npos;
  }
  EXPECT_TRUE(cyrillic) << s.transcript;
}

}  // namespace
}  // namespace vlx::testing
