// Starting other programs: where their streams go, how they are found in
// PATH, waiting with and without a limit, and starting without waiting.
#include "toolkit/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_config_home.h"

namespace {

namespace fs = std::filesystem;
using vlx::testing::TempConfigHome;

class ChildProcessTest : public ::testing::Test {
 protected:
  // A shell script at `path`, executable.
  void writeScript(const std::string& path, const std::string& body) {
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before its mode changes.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    // owner_all replaces the whole mode with owner read, write and execute, which is what lets the
    // script run.
    fs::permissions(path, fs::perms::owner_all);
  }
  static int exitCode(const std::optional<int>& status) {
    // A status that is missing or ended by a signal gives -1, which never equals a code a script
    // exits with.
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  TempConfigHome home;
  vlx::testing::ScopedEnv env;
};

TEST_F(ChildProcessTest, RedirectedStreamsReadNothingAndWriteIntoTheFilesNamed) {
  const std::string out = home.root() + "/out", err = home.root() + "/err";
  // cat copies standard input to the output file, so "to out\n" alone shows the input was empty;
  // an input left attached could also keep cat waiting.
  const pid_t pid = vlx::startProcess({"/bin/sh", "-c", "cat; echo to out; echo to err >&2; exit 3"},
                                      vlx::ChildStreams::redirected(out, err));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(exitCode(vlx::waitForProcess(pid)), 3);
  EXPECT_EQ(TempConfigHome::readFile(out), "to out\n");
  EXPECT_EQ(TempConfigHome::readFile(err), "to err\n");
}

TEST_F(ChildProcessTest, ANameWithoutASlashIsFoundInThePathsFoldersOnly) {
  const std::string bin = home.root() + "/bin";
  writeScript(bin + "/tool", "exit 7\n");
  // A program of the same name in the current folder, which an empty entry
  // of PATH must not reach.
  writeScript(home.root() + "/here/tool", "exit 9\n");
  const fs::path before = fs::current_path();
  fs::current_path(home.root() + "/here");
  // An empty entry, then a missing folder, then bin: exit code 7 rather than 9 shows the empty
  // entry was not taken as the current folder and the missing one was skipped.
  env.set("PATH", ":/nowhere:" + bin);
  EXPECT_EQ(exitCode(vlx::waitForProcess(vlx::startProcess({"tool"}, vlx::ChildStreams::redirected()))), 7);
  env.set("PATH", ":/nowhere");
  EXPECT_EQ(vlx::startProcess({"tool"}, vlx::ChildStreams::redirected()), -1);
  // The working folder goes back before the remaining checks, which do not depend on it.
  fs::current_path(before);
  EXPECT_EQ(vlx::startProcess({home.root() + "/missing"}), -1);
  EXPECT_EQ(vlx::startProcess({}), -1);
}

TEST_F(ChildProcessTest, AChildStillRunningAtTheLimitIsKilled) {
  const pid_t pid = vlx::startProcess({"/bin/sleep", "600"}, vlx::ChildStreams::redirected());
  ASSERT_GT(pid, 0);
  // Sleeping 600 s against a 50 ms limit, the child can only end by being killed, and a status is
  // still returned.
  const std::optional<int> status = vlx::waitForProcess(pid, std::chrono::milliseconds(50));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
  EXPECT_EQ(vlx::waitForProcess(pid), std::nullopt) << "already reaped";
}

TEST_F(ChildProcessTest, ADetachedProgramRunsOnWithoutBeingOurChild) {
  const std::string record = home.root() + "/record";
  // Writing to a .new file and then moving it makes the record appear whole, so the wait below
  // never reads it half written.
  writeScript(home.root() + "/bin/recorder", "echo \"$@\" > '" + record + ".new' && mv '" + record + ".new' '" + record + "'\n");
  EXPECT_TRUE(vlx::spawnDetached({home.root() + "/bin/recorder", "one", "two"}));
  // Polls every 10 ms, giving up after 1000 tries, about 10 s.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) usleep(10000);
  EXPECT_EQ(TempConfigHome::readFile(record), "one two\n");
  // With WNOHANG, waitpid returns 0 while a child remains, and -1 only when this process has none.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
  EXPECT_FALSE(vlx::spawnDetached({home.root() + "/missing"}));
}

}  // namespace
