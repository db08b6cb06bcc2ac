// The terminal program as a user runs it: exit statuses, questions answered
// without a terminal, bad input, one-run settings and interrupts.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/file_type.h"
#include "platform/version.h"
#include "programs/vellix/cli_options.h"
#include "tests/app/app_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_env.h"
#include "toolkit/child_process.h"
#include "vellix_config.h"

namespace vlx::testing {
namespace {

// Runs the vellix program as a separate process and checks what a user of the terminal sees: exit
// statuses, messages on standard error, output files and stored settings. Most tests go through
// CliTest, whose start and finish pair launches the program with standard input from /dev/null,
// captures its two streams in files under a temporary configuration home, then waits and gathers
// the Outcome. TerminalSession instead drives the program on a pseudo-terminal so its interactive
// questions can be answered by typed lines. writesInto and runThroughPipes serve the interrupt and
// failed-save tests, which need to watch a running conversion or to escape a file size limit.
struct Outcome {
  // Exit code, or 128 plus the signal number when the program was killed; stays -1 when no process
  // was waited for.
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // The files folder sits inside the temporary home, so every source and output a test makes is
  // removed with that home.
  CliTest() {
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }
  // Starts vellix with `args`, standard input from /dev/null.
  pid_t start(const std::vector<std::string>& args) {
    // argv[0] is the program's own path, followed by the test's arguments unchanged.
    std::vector<std::string> argv = {VELLIX_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    // Every run writes to the same two capture files, so a test must finish one run before it
    // starts the next.
    const pid_t pid = vlx::startProcess(argv, ChildStreams::redirected(home.root() + "/out", home.root() + "/err"));
    EXPECT_GT(pid, 0);
    return pid;
  }
  Outcome finish(pid_t pid) {
    Outcome r;
    int status = 0;
    waitpid(pid, &status, 0);
    // Shell convention for a signal death: SIGKILL (9) gives 137 and SIGINT (2) gives 130, which
    // the interrupt test compares against 128 + signo.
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
  // Collects full paths in the files folder whose names begin with ".vellix-"; rfind at position 0
  // is a prefix test. Tests expect this to be empty after failures and interrupts.
  std::vector<std::string> leftovers() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(files))
      if (e.path().filename().string().rfind(".vellix-", 0) == 0) names.push_back(e.path().string());
    return names;
  }
  // Writes the given dictionary as the converter's persistent domain before a run; an ASSERT
  // failure here returns only from this helper, not from the calling test.
  void storeSettings(const DefaultsDictionary& d) {
    ASSERT_TRUE(UserDefaults(kConverterDomain).setPersistentDomain(d, kConverterDomain));
  }

  // Declared before files and built first, so the constructor can use its root.
  TempConfigHome home;
  std::string files;
};

TEST_F(CliTest, UsageAndHelp) {
  EXPECT_EQ(run({"--help"}).status, 0);
  EXPECT_NE(run({"--help"}).out.find("Usage: vellix"), std::string::npos);
  // No arguments at all is a usage error, like an unknown option or an unknown value for --format
  // or --pdb-encoding.
  EXPECT_EQ(run({}).status, 2);
  EXPECT_EQ(run({"--bogus", "a.txt"}).status, 2);
  EXPECT_EQ(run({"--format", "doc", "a.txt"}).status, 2);
  EXPECT_EQ(run({"--pdb-encoding", "Klingon", "a.txt"}).status, 2);
  const Outcome list = run({"--list-encodings"});
  EXPECT_EQ(list.status, 0);
  // The list prints each encoding as a number, a short name and a description on one row.
  EXPECT_NE(list.out.find("17  Win-CE     Central European - Windows"), std::string::npos);
}

TEST_F(CliTest, VersionNamesTheProgramAndTheLibraryItRunsWith) {
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, trailing newlines included, so any extra line breaks the test.
  EXPECT_EQ(version.out, std::string("vellix ") + VELLIX_VERSION_STRING + "\nlibvellix " + VLXVersionString() + "\n");
}

// The lists shell completion asks for: one word a line, every encoding name
// one that vellix accepts, and nothing read or written in the settings.
TEST_F(CliTest, ListsForCompletionNameWhatVellixAccepts) {
  // Splits on '\n'; a final newline yields no empty last word.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) words.push_back(line);
    return words;
  };
  const struct {
    const char* which;
    const char* option;
    const char* present;
    const char* absent;
  } cases[] = {{"pdb", "--pdb-encoding", "Win-CE", "UTF-8"}, {"txt", "--txt-encoding", "UTF-8", "guess"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    const Outcome names = run({"--encoding-names", c.which});
    EXPECT_EQ(names.status, 0);
    const std::vector<std::string> words = lines(names.out);
    EXPECT_NE(std::find(words.begin(), words.end(), c.present), words.end());
    EXPECT_EQ(std::find(words.begin(), words.end(), c.absent), words.end());
    // Each listed word is passed back through the same in-process parser as an option value; the
    // args vector owns the strings, so the char pointers stay valid for the call.
    for (const std::string& word : words) {
      std::string error;
      std::vector<std::string> args = {"vellix", c.option, word, "a.txt"};
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      EXPECT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), error)) << word << ": " << error;
    }
  }
  // The extension list is checked in both directions: the known kinds must appear, and every
  // listed word must be a type the engine supports.
  const std::vector<std::string> extensions = lines(run({"--file-extensions"}).out);
  for (const char* kind : {"pdb", "txt", "text", "epub", "rtf"}) {
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), kind), extensions.end()) << kind;
    EXPECT_NE(VLXTypeOfFile(std::string("book.") + kind), VLXTypeUnsupported) << kind;
  }
  for (const std::string& extension : extensions) EXPECT_NE(VLXTypeOfFile("book." + extension), VLXTypeUnsupported) << extension;
  EXPECT_EQ(run({"--encoding-names", "doc"}).status, 2);
  // Neither listing created the settings file.
  EXPECT_FALSE(std::filesystem::exists(home.domainPath(kConverterDomain)));
}

TEST_F(CliTest, ConvertsAndReportsEachFile) {
  storeSettings({{"VersionID", int64_t{19}}});
  const std::string book = write("book.txt", "Hello, reader.\r\n");
  const Outcome a = run({book});
  EXPECT_EQ(a.status, 0) << a.err;
  // The default output is written beside the source as the stem plus " (Win-W).pdb".
  EXPECT_TRUE(exists("book (Win-W).pdb"));
  EXPECT_NE(a.err.find("Converted " + book), std::string::npos);
  // Back to text with one-run settings; the stored settings stay as they were.
  const Outcome b = run({"--format", "txt", "--txt-encoding", "UTF-8", "--source-pdb-encoding", "Win-W",
                     files + "/book (Win-W).pdb"});
  EXPECT_EQ(b.status, 0) << b.err;
  // The source's CRLF line end comes back as LF after the round trip.
  EXPECT_EQ(read("book (UTF-8).txt"), "Hello, reader.\n");
  const UserDefaults stored(kConverterDomain);
  // A one-run --txt-encoding must not overwrite the stored TargetTextEncoding.
  EXPECT_EQ(stored.integerForKey("TargetTextEncoding"), 169);  // UTF-8 unless the user chose another
  EXPECT_FALSE(stored.objectForKey("TargetFormat"));
}

TEST_F(CliTest, SmallestDatabasesForOneRunOrStored) {
  storeSettings({{"VersionID", int64_t{19}}});
  std::string text;
  // About 12 KB of text, at least 3 × 4096 bytes; i % 7 repeats only seven distinct endings, so
  // the text compresses well and the two compression choices give different sizes.
  for (int i = 0; text.size() < 3 * 4096; ++i)
    text += "aaaaaaaaaaaaaaa, and then the reader turned page " + std::to_string(i % 7) + ".\n";
  const std::string book = write("book.txt", text);
  ASSERT_EQ(run({"--replace", book}).status, 0);
  const std::string described = read("book (Win-W).pdb");
  const Outcome smallest = run({"--replace", "--smallest", book});
  ASSERT_EQ(smallest.status, 0) << smallest.err;
  const std::string least = read("book (Win-W).pdb");
  EXPECT_LT(least.size(), described.size());
  // --smallest applies to one run only and is not stored.
  EXPECT_FALSE(UserDefaults(kConverterDomain).objectForKey("CompressSmallest"));
  // --compress for a run undoes the stored choice; stored, it holds.
  EXPECT_EQ(run({"--set", "CompressSmallest=yes"}).status, 0);
  EXPECT_TRUE(UserDefaults(kConverterDomain).boolForKey("CompressSmallest"));
  ASSERT_EQ(run({"--replace", "--compress", book}).status, 0);
  // The same database but for its two dates.
  const auto undated = [](std::string db) { return db.size() < 44 ? db : db.replace(36, 8, 8, '\0'); };
  EXPECT_EQ(undated(read("book (Win-W).pdb")), undated(described));
  ASSERT_EQ(run({"--replace", book}).status, 0);
  // With no flag, the stored CompressSmallest gives the same size as the one-run --smallest did.
  EXPECT_EQ(read("book (Win-W).pdb").size(), least.size());
  const Outcome back = run({"--format", "txt", "--txt-encoding", "Win-W", "--source-pdb-encoding", "Win-W",
                            files + "/book (Win-W).pdb"});
  ASSERT_EQ(back.status, 0) << back.err;
  // The text is ASCII with LF line ends only, so the round trip back to text must match byte for
  // byte.
  EXPECT_EQ(read("book (Win-W).txt"), text);
  EXPECT_NE(run({"--preferences"}).out.find("CompressSmallest           yes"), std::string::npos);
}

TEST_F(CliTest, CharactersTheTargetLacksAreLostOnlyWithAllowLoss) {
  // "Привет, мир" in UTF-8, into a Central European database.
  const std::string source = write("privet.txt", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                                                  "\xD0\xBC\xD0\xB8\xD1\x80\n");
  // UTF-8 Cyrillic source, Central European target.
  const std::vector<std::string> args{"--source-txt-encoding", "UTF-8", "--pdb-encoding", "Win-CE", source};
  std::vector<std::string> yes{"--yes"};
  yes.insert(yes.end(), args.begin(), args.end());
  // Even with --yes the lossy conversion is refused with status 1, so answering yes does not stand
  // for --allow-loss.
  const Outcome refused = run(yes);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Some characters of privet.txt cannot be written in Central European - Windows."),
            std::string::npos)
      << refused.err;
  // "Привет" has 6 letters and "мир" has 3; the comma, space and newline exist in the target, so 6
  // + 3 = 9 characters would be replaced.
  EXPECT_NE(refused.err.find("9 characters would become \"?\"."), std::string::npos) << refused.err;
  // The message also names an encoding that would hold these letters.
  EXPECT_NE(refused.err.find("Cyrillic - Windows"), std::string::npos) << refused.err;
  EXPECT_FALSE(exists("privet (Win-CE).pdb"));
  // A refused conversion leaves no temporary file behind.
  EXPECT_TRUE(leftovers().empty());

  std::vector<std::string> allow{"--allow-loss"};
  allow.insert(allow.end(), args.begin(), args.end());
  const Outcome converted = run(allow);
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_TRUE(exists("privet (Win-CE).pdb"));
}

TEST_F(CliTest, ExistingFilesAreKeptUnlessReplacingWasAskedFor) {
  const std::string book = write("book.txt", "text");
  // An output file already stands at the default output name.
  write("book (Win-W).pdb", "old");
  // The replace question is printed, but with standard input from /dev/null it is not answered
  // yes, so status is 1 and the old content stays.
  const Outcome kept = run({book});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(read("book (Win-W).pdb"), "old");
  EXPECT_NE(kept.err.find("Replace existing file?"), std::string::npos);
  const Outcome replaced = run({"--replace", book});
  EXPECT_EQ(replaced.status, 0);
  EXPECT_NE(read("book (Win-W).pdb"), "old");
}

TEST_F(CliTest, BadInputIsReportedAndSkipped) {
  // Inputs that cannot be converted: a FIFO, a folder, a text that is not a database, a missing
  // file, and a path whose 1100-character component exceeds the 255-byte name limit of common
  // Linux file systems.
  mkfifo((files + "/pipe.txt").c_str(), 0600);
  std::filesystem::create_directory(files + "/folder.txt");
  write("fake.pdb", "this is not a database");
  write("good.txt", "fine");
  // good.txt comes last, so the run must go on past every failure before it.
  const Outcome r = run({"/dev/zero", files + "/pipe.txt", files + "/folder.txt", files + "/fake.pdb",
                     files + "/missing.txt", "/" + std::string(1100, 'x') + ".txt", files + "/good.txt"});
  // One failed input is enough to make the exit status 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error opening file."), std::string::npos);
  EXPECT_NE(r.err.find("This file isn't Vellix."), std::string::npos);
  EXPECT_NE(r.err.find("Error reading file"), std::string::npos);
  EXPECT_TRUE(exists("good (Win-W).pdb"));
  // No output appears beside the device either.
  EXPECT_FALSE(std::filesystem::exists("/dev/zero (Win-W).pdb"));
  EXPECT_FALSE(exists("pipe (Win-W).pdb"));
  EXPECT_FALSE(exists("fake (Win-W).txt"));
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(CliTest, EveryMessageAboutAFileStartsWithIt) {
  storeSettings({{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}});
  const std::string tooLong = "/" + std::string(1100, 'x') + ".txt";
  // Each case pairs an input with the full message it must get after the "vellix: <path>: "
  // prefix; these paths are matched unquoted, as they are given.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {files + "/missing.txt", "Error opening file."},
      {write("fake.pdb", "no database"), "This file isn't Vellix. It might be another type of electronic text."},
      {write("bad.pdb", std::string(60, '\0') + "TEXtREAd" + std::string(10, '\0')),
       "File is in unknown format or it may be damaged."},
      {tooLong, "Error reading file, file is probably damaged."},
      {write("notes.md", "plain"), "Work with unsupported file type?"},
      {write("unsure.txt", "caf\xe9"), "The source encoding is not sure."},
  };
  // One run with all the cases shows each message is written for its own file, not just the first
  // one.
  std::vector<std::string> args = {"--threshold", "100"};
  for (const auto& c : cases) args.push_back(c.path);
  const Outcome r = run(args);
  EXPECT_EQ(r.status, 1);
  for (const auto& c : cases)
    EXPECT_NE(r.err.find("vellix: " + c.path + ": " + c.message + "\n"), std::string::npos) << c.message << "\n" << r.err;
  // The information panel's alerts too.
  const Outcome info = run({"--info", files + "/fake.pdb"});
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.err.find("vellix: " + files + "/fake.pdb: This file isn't Vellix."), std::string::npos) << info.err;
}

// Run from the build, the program reads the build's catalogues and speaks the
// desktop's language; a copy of it anywhere else reads only the installed ones.
TEST_F(CliTest, RunFromTheBuildItSpeaksTheDesktopsLanguage) {
  ScopedEnv env;
  // LANGUAGE chooses the Czech catalogue; LC_ALL gives a UTF-8 locale so the translated text can
  // be printed.
  env.set("LANGUAGE", "cs");
  env.set("LC_ALL", "C.UTF-8");
  const Outcome czech = run({"--help"});
  EXPECT_EQ(czech.status, 0);
  EXPECT_NE(czech.out.find("Použití: vellix"), std::string::npos) << czech.out;

  // An installed Czech catalogue would also reach the copy, so the English check below would prove
  // nothing.
  if (std::filesystem::exists(std::string(VELLIX_LOCALEDIR) + "/cs/LC_MESSAGES/vellix.mo"))
    GTEST_SKIP() << "a Czech catalogue is installed in " << VELLIX_LOCALEDIR;
  const std::string copy = home.root() + "/bin/vellix";
  std::filesystem::create_directories(home.root() + "/bin");
  // The copy is outside the build tree, so it may only use installed catalogues and falls back to
  // English.
  std::filesystem::copy_file(VELLIX_PROGRAM, copy);
  const pid_t pid =
      vlx::startProcess({copy, "--help"}, ChildStreams::redirected(home.root() + "/out", home.root() + "/err"));
  ASSERT_GT(pid, 0);
  const Outcome elsewhere = finish(pid);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
  EXPECT_NE(elsewhere.out.find("Usage: vellix"), std::string::npos) << elsewhere.out;
}

// A name's bytes never act on the terminal: every name vellix shows (reports,
// alerts, --info) is quoted as the shell would quote it.
TEST_F(CliTest, NamesAreShownQuotedAsTheShellWould) {
  storeSettings({{"VersionID", int64_t{19}}});
  // A newline, an escape sequence that clears the screen, and a lone byte that is not valid UTF-8.
  const std::string hostile = "a\nb\x1b[2J\xe9";
  // The quotes open at the start of the path.
  const std::string shown = "'" + files + "/a'$'\\n''b'$'\\033''[2J'$'\\351'";
  const std::string source = write(hostile + ".txt", "Hello.\n");
  // The second path does not exist, so the status is 1 even though the first conversion succeeds.
  const Outcome r = run({source, files + "/" + hostile + "-gone.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(exists(hostile + " (Win-W).pdb"));
  EXPECT_NE(r.err.find("Converted " + shown + "'.txt' to " + shown + "' (Win-W).pdb'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vellix: " + shown + "'-gone.txt': Error opening file."), std::string::npos) << r.err;
  // No raw escape byte, and no raw newline before the b, may reach standard error.
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\nb"), std::string::npos) << r.err;
  const Outcome info = run({"--info", source});
  EXPECT_EQ(info.status, 0) << info.err;
  // --info shows only the quoted file name, after a space.
  EXPECT_NE(info.out.find(" 'a'$'\\n''b'$'\\033''[2J'$'\\351''.txt'\n"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find('\x1b'), std::string::npos) << info.out;
}

// vellix on a pseudo-terminal, as a person types at it.
class TerminalSession {
 public:
  // Starts vellix with `args` (and this process's environment).
  explicit TerminalSession(const std::vector<std::string>& args) {
    // 80 columns and 50 rows; the encoding test checks its text rows against the 80.
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 50;
    // The child gets the pseudo-terminal as its controlling terminal and its standard streams; the
    // parent talks to it through master_.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // execv takes non-const pointers; the strings are not changed.
      std::vector<char*> argv = {const_cast<char*>(VELLIX_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(VELLIX_PROGRAM, argv.data());
      // Reached only if exec fails; _exit leaves the child without running the parent's
      // destructors or test code.
      _exit(127);
    }
  }
  // status_ is still -1 if wait() was never called, so the child may still be running and is
  // killed and reaped here.
  ~TerminalSession() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  // forkpty returns -1 on failure, leaving pid_ at -1.
  bool started() const { return pid_ > 0; }
  // Reads until `text` has appeared since the last call (or the program ended
  // or a generous limit passed); returns what was read.
  std::string readUntil(const std::string& text) {
    std::string got;
    // idle counts only empty 100 ms polls and never resets, so at most about 600 × 100 ms = 60
    // seconds of silence in total before the read gives up.
    for (int idle = 0; got.find(text) == std::string::npos && idle < 600;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) {
        ++idle;
        continue;
      }
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;  // the program has ended
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  // Writes raw bytes to the terminal as keystrokes; a "\n" in the line acts as Enter.
  void type(const std::string& line) { EXPECT_EQ(::write(master_, line.data(), line.size()), static_cast<ssize_t>(line.size())); }
  // Its exit status once its output has ended; a program still waiting for
  // input then is stopped, with -1.
  int wait() {
    // The search text is not expected in the output, so this drains everything until the output
    // ends or the idle limit passes.
    readUntil("\x04never");
    // The terminal closes as the program exits, a moment before its status
    // is there: a generous limit for that, not a fixed wait.
    int status = 0;
    pid_t done = 0;
    // Up to 6000 tries 10 ms apart, about 60 seconds, before the child is treated as hung.
    for (int i = 0; i < 6000 && (done = waitpid(pid_, &status, WNOHANG)) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done != pid_) {
      // Still running after its output ended, so the child was waiting for input; it is killed and
      // reaped.
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      return status_ = -1;
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = -1;
};

TEST_F(CliTest, TheEncodingQuestionShowsTheTextAndAnotherEncodingOnRequest) {
  // The target encoding stored here is the one shown as Win-CE in the --list-encodings row,
  // matching the kniha (Win-CE).pdb output expected at the end.
  storeSettings({{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}, {"TargetVellixEncoding", int64_t{17}}});
  const std::string book = write("kniha.txt", TempConfigHome::readFile(std::string(VELLIX_TEST_DATA_DIR) + "/story-cp1250.txt"));
  // Read as Mac, some letters have no place in Windows-1250: converted anyway.
  TerminalSession vellix({"--threshold", "100", "--allow-loss", book});
  ASSERT_TRUE(vellix.started());
  // The question ends with a "> " prompt on its own line.
  const std::string first = vellix.readUntil("\n> ");
  EXPECT_NE(first.find("vellix: " + book + ": The source encoding is not sure."), std::string::npos) << first;
  EXPECT_NE(first.find("The start of the text in Central European - Windows:\r\n  | Příliš žluťoučký kůň úpěl ďábelské ódy."),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("Enter takes Central European - Windows."), std::string::npos) << first;
  // Rows fit the terminal's 80 columns.
  size_t start = 0;
  // Only the preview rows, which begin with "  | ", are measured; UTF-16 code units stand in for
  // columns, and each accented letter here is one unit.
  for (size_t end; (end = first.find("\r\n", start)) != std::string::npos; start = end + 2)
    if (first.compare(start, 4, "  | ") == 0) {
      EXPECT_LE(utf8ToUtf16(first.substr(start, end - start)).size(), 80u);
    }

  // The p command previews the text read as another encoding and makes that the Enter choice.
  vellix.type("p Mac-CE\n");
  const std::string mac = vellix.readUntil("\n> ");
  EXPECT_NE(mac.find("The start of the text in Central European - Mac:\r\n  | PÝŪliö"), std::string::npos) << mac;
  EXPECT_NE(mac.find("Enter takes Central European - Mac."), std::string::npos) << mac;
  // An unknown name keeps the question open and prints the prompt again.
  vellix.type("p Klingon\n");
  EXPECT_NE(vellix.readUntil("\n> ").find("That encoding is not in the list."), std::string::npos);
  vellix.type("\n");  // takes the encoding last shown
  // Reading stops at "Converted", so the source encoding line must come before the report.
  EXPECT_NE(vellix.readUntil("Converted").find("Source encoding: Central European - Mac"), std::string::npos);
  EXPECT_EQ(vellix.wait(), 0);
  EXPECT_TRUE(exists("kniha (Win-CE).pdb"));
}

TEST_F(CliTest, InfoDescribesWithoutConverting) {
  const std::string book = write("book.txt", std::string(2048, 'a'));
  const Outcome r = run({"--info", book});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("book.txt"), std::string::npos);
  // 2048 bytes of text are reported as 2 KB.
  EXPECT_NE(r.out.find("2 KB (2 KB of text, no compression)"), std::string::npos);
  EXPECT_NE(r.out.find(":files:"), std::string::npos);
  // --info only describes the file and writes nothing.
  EXPECT_FALSE(exists("book (Win-W).pdb"));
  // A missing database makes --info fail with status 1.
  EXPECT_EQ(run({"--info", files + "/none.pdb"}).status, 1);
}

// --bookmarks: the lines of a text file that match become the database's
// bookmarks, which --info lists; without it a text file gets none.
TEST_F(CliTest, BookmarksMarkTheMatchingLinesOfATextFile) {
  std::string text;
  for (int chapter = 1; chapter <= 3; ++chapter) {
    // Each chapter adds "Kapitola N část" (15 bytes) plus LF = 16, 3000 x's plus LF = 3001, and
    // "Not Kapitola N" plus LF = 15, a total of 3032 per chapter.
    text += "Kapitola " + std::to_string(chapter) + " \xe8\xe1st\r\n";  // Win-CE: "část"
    text += std::string(3000, 'x') + "\r\n";
    text += "Not Kapitola " + std::to_string(chapter) + "\r\n";
  }
  const std::string book = write("kniha.txt", text);
  // The pattern is anchored with ^, so the "Not Kapitola" lines do not match and only three lines
  // become bookmarks.
  const Outcome r = run({"--yes", "--source-txt-encoding", "Win-CE", "--pdb-encoding", "Win-CE", "--bookmarks",
                         "^(Chapter|CHAPTER|Kapitola) ", book});
  ASSERT_EQ(r.status, 0) << r.err;
  const Outcome info = run({"--lang-group", "1", "--info", files + "/kniha (Win-CE).pdb"});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("bookmarks: 3"), std::string::npos) << info.out;
  // Offsets in the stored text, its line ends made LF.
  for (const auto& [offset, name] : {std::pair<int, const char*>{0, "Kapitola 1 část"}, {3032, "Kapitola 2 část"},
                                     {6064, "Kapitola 3 část"}}) {  // 15 bytes
    char line[64];
    // Matches the --info bookmark row: two spaces, the offset right-aligned in ten columns, two
    // spaces, then the name.
    std::snprintf(line, sizeof line, "  %10d  %s\n", offset, name);
    EXPECT_NE(info.out.find(line), std::string::npos) << line << info.out;
  }
  std::filesystem::remove(files + "/kniha (Win-CE).pdb");
  ASSERT_EQ(run({"--yes", "--source-txt-encoding", "Win-CE", "--pdb-encoding", "Win-CE", book}).status, 0);
  // Without --bookmarks the output has no bookmarks line; "ookmarks" matches either
  // capitalisation.
  EXPECT_EQ(run({"--lang-group", "1", "--info", files + "/kniha (Win-CE).pdb"}).out.find("ookmarks"), std::string::npos);
  // An invalid pattern is a usage error, status 2, reported before anything is converted.
  const Outcome bad = run({"--bookmarks", "(", book});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("'(' is not a regular expression"), std::string::npos);

  // The stored setting does the same for every run.
  std::filesystem::remove(files + "/kniha (Win-CE).pdb");
  // The stored pattern is applied to a run that gives no --bookmarks.
  EXPECT_EQ(run({"--set", "BookmarkPattern=^Kapitola "}).status, 0);
  EXPECT_NE(run({"--preferences"}).out.find("^Kapitola "), std::string::npos);
  ASSERT_EQ(run({"--yes", "--source-txt-encoding", "Win-CE", "--pdb-encoding", "Win-CE", book}).status, 0);
  EXPECT_NE(run({"--lang-group", "1", "--info", files + "/kniha (Win-CE).pdb"}).out.find("bookmarks: 3"), std::string::npos);
  // The stored setting is checked with the same rule as the option.
  EXPECT_EQ(run({"--set", "BookmarkPattern=("}).status, 2);
}

TEST_F(CliTest, SettingsGoThroughThePreferencesWindow) {
  storeSettings({{"VersionID", int64_t{19}}});
  EXPECT_EQ(run({"--set", "TargetFormat=txt", "--set", "AskNotSureValue=150"}).status, 0);
  const UserDefaults stored(kConverterDomain);
  // The word txt is stored as the number 2.
  EXPECT_EQ(stored.integerForKey("TargetFormat"), 2);
  // 150 is over the limit and is stored as 100.
  EXPECT_EQ(stored.integerForKey("AskNotSureValue"), 100);
  // Refused as in the window: guessing databases with the generic group.
  const Outcome refused = run({"--set", "SourceVellixEncoding=guess"});
  // A value the parser accepts can still be refused by the window's rules, with status 1 rather
  // than 2, and nothing is stored.
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Unable to guess Vellix encoding"), std::string::npos);
  EXPECT_FALSE(stored.objectForKey("SourceVellixEncoding"));
  // An unknown key is a usage error.
  EXPECT_EQ(run({"--set", "Colour=blue"}).status, 2);
  const Outcome prefs = run({"--preferences"});
  EXPECT_NE(prefs.out.find("TargetFormat               2     Text file"), std::string::npos);
}

TEST_F(CliTest, EncodingsWrittenAreThoseThePreferencesWindowOffers) {
  // Plain ASCII is an encoding of text files written, not of databases: the
  // list, the option for one run and the stored setting agree.
  storeSettings({{"VersionID", int64_t{19}}});
  const Outcome list = run({"--list-encodings"});
  ASSERT_EQ(list.status, 0);
  // Everything after this heading belongs to database encodings; ASCII and UTF-8 must appear only
  // before it.
  const size_t databases = list.out.find("Vellix databases");
  ASSERT_NE(databases, std::string::npos);
  const size_t ascii = list.out.find("ASCII");
  EXPECT_LT(ascii, databases) << list.out;
  EXPECT_EQ(list.out.find("ASCII", databases), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("UTF-8", databases), std::string::npos) << list.out;

  const std::string book = write("book.txt", "Plain words.\n");
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--pdb-encoding", "8", book}, 2},
      {{"--pdb-encoding", "ASCII", book}, 2},
      {{"--pdb-encoding", "UTF-8", book}, 2},
      {{"--set", "TargetVellixEncoding=8"}, 2},
      {{"--set", "TargetVellixEncoding=UTF-8"}, 2},
      {{"--yes", "--format", "txt", "--source-txt-encoding", "UTF-8", "--txt-encoding", "8", book}, 0},
      {{"--set", "TargetTextEncoding=8"}, 0},
      {{"--yes", "--pdb-encoding", "Win-CE", book}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // All rejected values give the same "is not a value of" message.
    if (c.status == 2) {
      EXPECT_NE(r.err.find("is not a value of"), std::string::npos) << r.err;
    }
  }
  EXPECT_TRUE(exists("book (ASCII).txt"));
  EXPECT_TRUE(exists("book (Win-CE).pdb"));
  EXPECT_EQ(UserDefaults(kConverterDomain).integerForKey("TargetTextEncoding"), 8);
}

TEST_F(CliTest, AFirstRunWithoutATerminalKeepsTheWelcomeDue) {
  write("a.txt", "x");
  // With no stored settings and no terminal, the conversion still runs.
  EXPECT_EQ(run({files + "/a.txt"}).status, 0);
  // No settings file is written, so the welcome still comes on a later run at a terminal.
  EXPECT_FALSE(std::filesystem::exists(home.domainPath(kConverterDomain)));
}

// Whether `pid` has a file open in `folder` other than `except`: the output
// it is writing, unnamed or under a temporary name.
bool writesInto(pid_t pid, const std::string& folder, const std::string& except) {
  std::error_code ec;
  // Each entry under /proc/<pid>/fd is a symlink to an open file; the error_code forms avoid
  // exceptions when the process has already ended.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::error_code linkError;
    const std::string target = std::filesystem::read_symlink(fd.path(), linkError).string();
    // The folder + "/" prefix test matches any file opened in the folder, whatever its name;
    // except leaves out the source, which is open for reading.
    if (!linkError && target.rfind(folder + "/", 0) == 0 && target != except) return true;
  }
  return false;
}

// A conversion that ends by a signal, or is killed outright, leaves nothing
// of its output, and a file it was to replace stays whole.
TEST_F(CliTest, AConversionEndedBySignalLeavesNothingBehind) {
  std::string big;
  // About 40 MB of text, so that the conversion lasts long enough to be caught while writing.
  for (int i = 0; big.size() < 40'000'000; ++i) big += "Line " + std::to_string(i) + " of a long book.\n";
  const std::string book = write("big.txt", big);
  big.clear();
  const struct {
    int signo;
    bool existing;  // a file stands at the output's name
  } cases[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, true}, {SIGHUP, false}, {SIGKILL, true}, {SIGKILL, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signo)) + (c.existing ? ", replacing a file" : ""));
    // Each case starts without an output, then places the "old" file when the case asks for one.
    std::filesystem::remove(files + "/big (Win-W).pdb");
    if (c.existing) write("big (Win-W).pdb", "old");
    const pid_t pid = start({"--replace", book});
    // Until the output is being written (or the conversion has ended).
    bool seen = false;
    // Polls about every millisecond for up to 20000 tries, until the output file is open.
    for (int i = 0; i < 20000 && !seen; ++i) {
      seen = writesInto(pid, files, book);
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, c.signo);
    const Outcome r = finish(pid);
    // Checked only after finish, so the child is always reaped before the test skips.
    if (!seen) GTEST_SKIP() << "the conversion ended before it could be interrupted";
    // finish maps a signal death to 128 + signo, so this checks the program really died by that
    // signal.
    EXPECT_EQ(r.status, 128 + c.signo);
    EXPECT_TRUE(leftovers().empty());
    std::vector<std::string> names;
    // The whole folder is listed, so any stray file, hidden or not, fails the comparison.
    for (const auto& e : std::filesystem::directory_iterator(files)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    if (c.existing) {
      EXPECT_EQ(names, (std::vector<std::string>{"big (Win-W).pdb", "big.txt"}));
      EXPECT_EQ(read("big (Win-W).pdb"), "old");
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"big.txt"});
    }
  }
}

// A folder at the output's name gets the alert that the output cannot be
// made; a name the file system could not hold is shortened.
TEST_F(CliTest, OutputNamesThatCannotBeMadeAsTheyAre) {
  storeSettings({{"VersionID", int64_t{19}}});
  const std::string book = write("book.txt", "Hello, reader.\n");
  // A folder stands where the output file would go.
  std::filesystem::create_directory(files + "/book (Win-W).pdb");
  const Outcome folder = run({"--replace", book});
  EXPECT_EQ(folder.status, 1);
  // The name contains spaces, so it is shown in single quotes.
  EXPECT_NE(folder.err.find("vellix: '" + files + "/book (Win-W).pdb': Error opening file.\n"), std::string::npos)
      << folder.err;
  // --replace does not remove the folder.
  EXPECT_TRUE(std::filesystem::is_directory(files + "/book (Win-W).pdb"));

  std::string name;
  // 123 two-byte letters; adding "a.txt" makes the source name 251 bytes.
  for (int i = 0; i < 123; ++i) name += "\xC5\xBE";  // ž: 246 bytes
  const std::string longName = write(name + "a.txt", "Hello, reader.\n");  // 251 bytes
  const Outcome shortened = run({longName});
  EXPECT_EQ(shortened.status, 0) << shortened.err;
  // The stem "…a" is 247 bytes, and with " (Win-W).pdb" (12 bytes) that is 259, over 255; the stem
  // is cut to 242 bytes, 121 whole letters, giving 254.
  EXPECT_TRUE(exists(name.substr(0, 242) + " (Win-W).pdb"));
}

// Runs vellix with `args`, its output and errors through pipes: unlike files,
// they take its words whatever limit is set on the size of files.
Outcome runThroughPipes(const std::vector<std::string>& args) {
  Outcome r;
  int out[2];
  int err[2];
  // If a pipe cannot be made, the Outcome keeps status -1 and empty text.
  if (pipe(out) != 0 || pipe(err) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, as in CliTest::start, so the program gets no answers.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  std::vector<std::string> argv = {VELLIX_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, VELLIX_PROGRAM, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write ends so each read below ends when the child closes its own.
  close(out[1]);
  close(err[1]);
  // Both pipes are read to their end; what vellix says here is small.
  for (auto [fd, text] : {std::pair<int, std::string*>{out[0], &r.out}, {err[0], &r.err}}) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text->append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  // When spawning failed, both pipes simply read empty and the status stays -1.
  if (spawned != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// A setting that cannot be stored is an error with its reason, and the
// setting keeps its stored value.
TEST_F(CliTest, ASettingThatCannotBeStoredFails) {
  const struct {
    const char* label;
    bool smallDisk;  // else a limit on the size of files written
    int error;
  } cases[] = {{"a write that fails", false, EFBIG}, {"a full small file system", true, ENOSPC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string config = home.root() + "/config";
    std::filesystem::create_directories(config);
    // Mounting needs privileges; where it fails the case is skipped, not failed.
    if (c.smallDisk && mount("tmpfs", config.c_str(), "tmpfs", 0, "size=16k") != 0) {
      std::cout << "skipped: cannot mount a small file system here\n";
      continue;
    }
    // Unmounted however the case ends.
    const std::unique_ptr<const std::string, void (*)(const std::string*)> mounted(
        c.smallDisk ? &config : nullptr, [](const std::string* path) { umount2(path->c_str(), MNT_DETACH); });
    // A stored TargetFormat of 1, which the failed --set must leave unchanged.
    storeSettings({{"VersionID", int64_t{19}}, {"TargetFormat", int64_t{1}}});
    if (c.smallDisk) {
      std::ofstream filler(config + "/filler", std::ios::binary);
      const std::string block(1024, 'x');
      // Writes up to 64 × 1 KB into the 16 KB file system, stopping once a write fails, so little
      // room is left for the settings file.
      for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
    }
    std::optional<FileSizeLimit> limit;
    // The size limit exists only for the single run below.
    if (!c.smallDisk) limit.emplace();
    const Outcome r = runThroughPipes({"--set", "TargetFormat=txt"});
    // Released before the stored value is read back and before any later case.
    limit.reset();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("vellix: TargetFormat=txt: The preference couldn't be saved. The settings file " +
                         home.domainPath(kConverterDomain) + " could not be written: " + std::strerror(c.error)),
              std::string::npos)
        << r.err;
    // The failed save leaves the earlier stored value in place.
    EXPECT_EQ(UserDefaults(kConverterDomain).integerForKey("TargetFormat"), 1);
  }
}

}  // namespace
}  // namespace vlx::testing
