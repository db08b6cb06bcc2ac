// Output files written safely: named only when complete, a file that stood at
// the target kept until then (with its mode), nothing left by a failure or by
// a signal, whether the file system makes unnamed files or not.
#include "toolkit/safe_output.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_config_home.h"

namespace {

namespace fs = std::filesystem;
using vlx::testing::TempConfigHome;
using Naming = SafeOutput::Naming;

class SafeOutputTest : public ::testing::Test {
 protected:
  SafeOutputTest() : folder(home.root() + "/out") { fs::create_directories(folder); }

  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static bool write(SafeOutput& out, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) == bytes.size();
  }

  TempConfigHome home;
  std::string folder;
};

TEST_F(SafeOutputTest, TheFileIsNamedOnlyWhenCompleteAndReplacesKeepingTheMode) {
  const std::string target = folder + "/book.pdb";
  for (Naming naming : {Naming::unnamedWherePossible, Naming::temporaryName}) {
    const bool unnamed = naming == Naming::unnamedWherePossible;
    SCOPED_TRACE(unnamed ? "unnamed" : "named temporary");
    fs::remove_all(folder);
    fs::create_directories(folder);

    // A new file: nothing at the target, nor anywhere, until it is complete.
    std::unique_ptr<SafeOutput> out = SafeOutput::create(target, naming);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->isUnnamed(), unnamed);  // the test's folder makes unnamed files
    ASSERT_TRUE(write(*out, "first"));
    std::fflush(out->stream());
    const std::vector<std::string> meanwhile = listing();
    if (unnamed) {
      EXPECT_TRUE(meanwhile.empty());
    } else {
      ASSERT_EQ(meanwhile.size(), 1u);
      EXPECT_EQ(meanwhile[0].rfind(".vellix-", 0), 0u);
    }
    ASSERT_TRUE(out->commit());
    EXPECT_EQ(TempConfigHome::readFile(target), "first");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(target), 0666 & ~mask);

    // Replacing: the old file stays whole until the new one is, and its mode passes on.
    chmod(target.c_str(), 0640);
    out = SafeOutput::create(target, naming);
    ASSERT_TRUE(out);
    ASSERT_TRUE(write(*out, "second, longer"));
    std::fflush(out->stream());
    EXPECT_EQ(TempConfigHome::readFile(target), "first");
    ASSERT_TRUE(out->commit());
    EXPECT_EQ(TempConfigHome::readFile(target), "second, longer");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(listing(), std::vector<std::string>{"book.pdb"});

    // Discarded, or dropped unfinished: the old file stays, nothing else.
    out = SafeOutput::create(target, naming);
    ASSERT_TRUE(write(*out, "third"));
    out->discard();
    out = SafeOutput::create(target, naming);
    ASSERT_TRUE(write(*out, "fourth"));
    out.reset();
    EXPECT_EQ(TempConfigHome::readFile(target), "second, longer");
    EXPECT_EQ(listing(), std::vector<std::string>{"book.pdb"});
  }
}

TEST_F(SafeOutputTest, WhatCannotBeReplacedOrMadeFailsAndSaysWhy) {
  // A folder at the target.
  fs::create_directories(folder + "/book.pdb");
  errno = 0;
  EXPECT_FALSE(SafeOutput::create(folder + "/book.pdb"));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_TRUE(fs::is_directory(folder + "/book.pdb"));
  // A folder that is not there.
  for (Naming naming : {Naming::unnamedWherePossible, Naming::temporaryName}) {
    errno = 0;
    EXPECT_FALSE(SafeOutput::create(folder + "/none/book.pdb", naming));
    EXPECT_EQ(errno, ENOENT);
  }
  // A folder put at the target while the file was written.
  for (Naming naming : {Naming::unnamedWherePossible, Naming::temporaryName}) {
    const std::string target = folder + "/late.pdb";
    std::unique_ptr<SafeOutput> out = SafeOutput::create(target, naming);
    ASSERT_TRUE(out);
    ASSERT_TRUE(write(*out, "text"));
    fs::create_directories(target + "/inside");
    errno = 0;
    EXPECT_FALSE(out->commit());
    EXPECT_TRUE(errno == EISDIR || errno == ENOTEMPTY) << std::strerror(errno);
    EXPECT_TRUE(fs::is_directory(target + "/inside"));
    fs::remove_all(target);
  }
  EXPECT_EQ(listing(), std::vector<std::string>{"book.pdb"});
}

// The named temporary file goes when the program is ended by a signal: an
// interrupt, a request to end, or the terminal closing. (An unnamed file
// needs no such care: it goes with the process, however it ends.)
TEST_F(SafeOutputTest, ASignalRemovesTheNamedTemporaryFile) {
  const std::string target = folder + "/book.pdb";
  std::ofstream(target) << "old";
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signo));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      std::unique_ptr<SafeOutput> out = SafeOutput::create(target, Naming::temporaryName);
      if (!out || !write(*out, std::string(100000, 'x')) || std::fflush(out->stream()) != 0) _exit(2);
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) _exit(3);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // the file is being written
    close(ready[0]);
    EXPECT_EQ(listing().size(), 2u);
    kill(pid, signo);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signo);
    EXPECT_EQ(listing(), std::vector<std::string>{"book.pdb"});
    EXPECT_EQ(TempConfigHome::readFile(target), "old");
  }
}

}  // namespace
