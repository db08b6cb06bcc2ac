// The terminal program as a user runs it: exit statuses, questions answered
// without a terminal, bad input, one-run settings and interrupts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "tests/app/spawn_program.h"


namespace vlx::testing {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }
  // Starts vellix with `args`, standard input from /dev/null.
  pid_t start(const std::vector<std::string>& args) {
    const pid_t pid = spawnProgram(VELLIX_PROGRAM, args, home.root() + "/out", home.root() + "/err");
    EXPECT_GT(pid, 0);
    return pid;
  }
  Outcome finish(pid_t pid) {
    Outcome r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = TempConfigHome::readFile(home.root() + "/out");
    r.err = TempConfigHome::readFile(home.root() + "/err");
    return r;
  }
  Outcome run(const std::vector<std::string>& args) { return finish(start(args)); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = files + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string read(const std::string& name) { return TempConfigHome::readFile(files + "/" + name); }
  bool exists(const std::string& name) { return std::filesystem::exists(files + "/" + name); }
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(files))
      if (e.path().filename().string().rfind(".vellix-", 0) == 0) names.push_back(e.path().string());
    return names;
  }
  void storeSettings(const DefaultsDictionary& d) {
    ASSERT_TRUE(UserDefaults(kConverterDomain).setPersistentDomain(d, kConverterDomain));
  }

  TempConfigHome home;
  std::string files;
};

TEST_F(CliTest, UsageAndHelp) {
  EXPECT_EQ(run({"--help"}).status, 0);
  EXPECT_NE(run({"--help"}).out.find("Usage: vellix"), std::string::npos);
  EXPECT_EQ(run({}).status, 2);
  EXPECT_EQ(run({"--bogus", "a.txt"}).status, 2);
  EXPECT_EQ(run({"--format", "doc", "a.txt"}).status, 2);
  EXPECT_EQ(run({"--pdb-encoding", "Klingon", "a.txt"}).status, 2);
  const Outcome list = run({"--list-encodings"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("17  Win-CE     Central European - Windows"), std::string::npos);
}

TEST_F(CliTest, ConvertsAndReportsEachFile) {
  storeSettings({{"VersionID", int64_t{19}}});
  const std::string book = write("book.txt", "Hello, reader.\r\n");
  const Outcome a = run({book});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_TRUE(exists("book (Win-W).pdb"));
  EXPECT_NE(a.err.find("Converted " + book), std::string::npos);
  // Back to text with one-run settings; the stored settings stay as they were.
  const Outcome b = run({"--format", "txt", "--txt-encoding", "UTF-8", "--source-pdb-encoding", "Win-W",
                     files + "/book (Win-W).pdb"});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(read("book (UTF-8).txt"), "Hello, reader.\n");
  const UserDefaults stored(kConverterDomain);
  EXPECT_EQ(stored.integerForKey("TargetTextEncoding"), 168);
  EXPECT_FALSE(stored.objectForKey("TargetFormat"));
}

TEST_F(CliTest, ExistingFilesAreKeptUnlessReplacingWasAskedFor) {
  const std::string book = write("book.txt", "text");
  write("book (Win-W).pdb", "old");
  const Outcome kept = run({book});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(read("book (Win-W).pdb"), "old");
  EXPECT_NE(kept.err.find("Replace existing file?"), std::string::npos);
  const Outcome replaced = run({"--replace", book});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_NE(read("book (Win-W).pdb"), "old");
}

TEST_F(CliTest, BadInputIsReportedAndSkipped) {
  mkfifo((files + "/pipe.txt").c_str(), 0600);
  std::filesystem::create_directory(files + "/folder.txt");
  write("fake.pdb", "this is not a database");
  write("good.txt", "fine");
  const Outcome r = run({"/dev/zero", files + "/pipe.txt", files + "/folder.txt", files + "/fake.pdb",
                     files + "/missing.txt", "/" + std::string(1100, 'x') + ".txt", files + "/good.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error opening file."), std::string::npos);
  EXPECT_NE(r.err.find("This file isn't Vellix."), std::string::npos);
  EXPECT_NE(r.err.find("Error reading file"), std::string::npos);
  EXPECT_TRUE(exists("good (Win-W).pdb"));
  EXPECT_FALSE(std::filesystem::exists("/dev/zero (Win-W).pdb"));
  EXPECT_FALSE(exists("pipe (Win-W).pdb"));
  EXPECT_FALSE(exists("fake (Win-W).txt"));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CliTest, InfoDescribesWithoutConverting) {
  const std::string book = write("book.txt", std::string(2048, 'a'));
  const Outcome r = run({"--info", book});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("book.txt"), std::string::npos);
  EXPECT_NE(r.out.find("2 KB (2 KB of text, no compression)"), std::string::npos);
  EXPECT_NE(r.out.find(":files:"), std::string::npos);
  EXPECT_FALSE(exists("book (Win-W).pdb"));
  EXPECT_EQ(run({"--info", files + "/none.pdb"}).status, 1);
}

// --bookmarks: the lines of a text file that match become the database's
// bookmarks, which --info lists; without it a text file gets none.
TEST_F(CliTest, BookmarksMarkTheMatchingLinesOfATextFile) {
  std::string text;
  for (int chapter = 1; chapter <= 3; ++chapter) {
    text += "Kapitola " + std::to_string(chapter) + " \xe8\xe1st\r\n";  // Win-CE: "část"
    text += std::string(3000, 'x') + "\r\n";
    text += "Not Kapitola " + std::to_string(chapter) + "\r\n";
  }
  const std::string book = write("kniha.txt", text);
  const Outcome r = run({"--yes", "--source-txt-encoding", "Win-CE", "--pdb-encoding", "UTF-8", "--bookmarks",
                         "^(Chapter|CHAPTER|Kapitola) ", book});
  ASSERT_EQ(r.status, 0) << r.err;
  const Outcome info = run({"--info", files + "/kniha (UTF-8).pdb"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("bookmarks: 3"), std::string::npos) << info.out;
  // Offsets in the stored text, its line ends made LF.
  for (const auto& [offset, name] : {std::pair<int, const char*>{0, "Kapitola 1 čá"}, {3034, "Kapitola 2 čá"},
                                     {6068, "Kapitola 3 čá"}}) {  // 15 bytes
    char line[64];
    std::snprintf(line, sizeof line, "  %10d  %s\n", offset, name);
    EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
  }
  std::filesystem::remove(files + "/kniha (UTF-8).pdb");
  ASSERT_EQ(run({"--yes", "--source-txt-encoding", "Win-CE", "--pdb-encoding", "UTF-8", book}).status, 0);
  EXPECT_EQ(run({"--info", files + "/kniha (UTF-8).pdb"}).out.find("ookmarks"), std::string::npos);
  const Outcome bad = run({"--bookmarks", "(", book});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("'(' is not a regular expression"), std::string::npos);
}

TEST_F(CliTest, SettingsGoThroughThePreferencesWindow) {
  storeSettings({{"VersionID", int64_t{19}}});
  EXPECT_EQ(run({"--set", "TargetFormat=txt", "--set", "AskNotSureValue=150"}).status, 0);
  const UserDefaults stored(kConverterDomain);
  EXPECT_EQ(stored.integerForKey("TargetFormat"), 2);
  EXPECT_EQ(stored.integerForKey("AskNotSureValue"), 100);
  // Refused as in the window: guessing databases with the generic group.
  const Outcome refused = run({"--set", "SourceVellixEncoding=guess"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Unable to guess Vellix encoding"), std::string::npos);
  EXPECT_FALSE(stored.objectForKey("SourceVellixEncoding"));
  EXPECT_EQ(run({"--set", "Colour=blue"}).status, 2);
  const Outcome prefs = run({"--preferences"});
  EXPECT_NE(prefs.out.find("TargetFormat               2     Text file"), std::string::npos);
}

TEST_F(CliTest, AFirstRunWithoutATerminalKeepsTheWelcomeDue) {
  write("a.txt", "x");
  EXPECT_EQ(run({files + "/a.txt"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(home.domainPath(kConverterDomain)));
}

TEST_F(CliTest, AnInterruptRemovesTheUnfinishedFile) {
  std::string big;
  for (int i = 0; big.size() < 40'000'000; ++i) big += "Line " + std::to_string(i) + " of a long book.\n";
  const std::string book = write("big.txt", big);
  write("big (Win-W).pdb", "old");
  const pid_t pid = start({"--replace", book});
  bool seen = false;
  for (int i = 0; i < 20000 && !seen; ++i) {
    seen = !leftovers().empty();
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(pid, SIGINT);
  const Outcome r = finish(pid);
  if (!seen) GTEST_SKIP() << "the conversion ended before it could be interrupted";
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_TRUE(leftovers().empty());
  EXPECT_EQ(read("big (Win-W).pdb"), "old");
}

}  // namespace
}  // namespace vlx::testing
