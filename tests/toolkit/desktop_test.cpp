// The workspace and the service check against real files: desktop entries
// in a temporary XDG_DATA_HOME (the hand-over of new databases to an
// application named HotSync Manager), and where the desktop is told of
// Vellix Service and where its program is.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/desktop_services.h"
#include "toolkit/desktop_workspace.h"
#include "toolkit/system_log.h"

namespace {

namespace fs = std::filesystem;
using vlx::testing::TempConfigHome;

class DesktopTest : public ::testing::Test {
 protected:
  DesktopTest() {
    env.set("XDG_DATA_HOME", home.root() + "/data");
    env.set("XDG_DATA_DIRS", home.root() + "/system1:" + home.root() + "/system2");
    record = home.root() + "/record";
  }
  void writeFile(const std::string& path, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                                       fs::perms::owner_write) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    fs::permissions(path, perms);
  }
  // A program at `path` that writes its arguments, one a line, to `record`
  // (whole, before the file appears).
  void writeRecorder(const std::string& path) {
    writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".new' && mv '" + record + ".new' '" + record + "'\n",
              fs::perms::owner_all);
  }
  std::string waitForRecord() {
    for (int i = 0; i < 500 && !fs::exists(record); ++i) usleep(10000);
    return TempConfigHome::readFile(record);
  }

  TempConfigHome home;
  vlx::testing::ScopedEnv env;
  std::string record;
};

TEST_F(DesktopTest, HotSyncManagerGetsTheFileThroughItsEntrysExecLine) {
  const std::string program = home.root() + "/Palm Desktop/hotsync";
  writeRecorder(program);
  const std::string file = home.root() + "/books/my \"book\" $1.pdb";
  struct Case {
    const char* exec;  // after the quoted program
    std::string expected;
  };
  const Case cases[] = {
      {" --install %f", "--install\n" + file + "\n"},
      {" %F", file + "\n"},
      {" %u", file + "\n"},
      {" %U --then-more", file + "\n--then-more\n"},
      {" 100%% %f", "100%\n" + file + "\n"},
      {" --name=%c \"two words\" %f", "--name=HotSync Manager\ntwo words\n" + file + "\n"},
      {" \"a \\\\\"quoted\\\\\" word\" %f", "a \"quoted\" word\n" + file + "\n"},
      // Quoted alone, the file is still one whole argument; embedded in an
      // unquoted one, it stays inside that argument.
      {" \"%f\"", file + "\n"},
      {" --file=%f", "--file=" + file + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    writeFile(home.root() + "/data/applications/palm/hotsync.desktop",
              "[Desktop Entry]\nType=Application\nName=HotSync Manager\nExec=\"" + program + "\"" + c.exec + "\n");
    fs::remove(record);
    EXPECT_TRUE(vlx::DesktopWorkspace().openFile(file, "HotSync Manager", true));
    EXPECT_EQ(waitForRecord(), c.expected);
  }
}

// A field code inside a quoted argument would splice the name into a shell
// command: with a name that holds a newline and a command, that command would
// run. Such an entry is refused, and the log says why.
TEST_F(DesktopTest, AFieldCodeInsideAQuotedArgumentIsRefused) {
  std::vector<std::string> logged;
  vlx::setSystemLogSink([&](const std::string& line) { logged.push_back(line); });
  const std::string marker = home.root() + "/ran";
  const std::string file = home.root() + "/book\ntouch " + marker + "\n.pdb";
  writeFile(file, "");
  for (const char* exec : {"sh -c \"cat %f >/dev/null\"", "sh -c \"cat %F\"", "sh -c \"cat \"%u",
                           "sh -c \"unclosed %f"}) {
    SCOPED_TRACE(exec);
    writeFile(home.root() + "/data/applications/hotsync.desktop",
              std::string("[Desktop Entry]\nType=Application\nName=HotSync Manager\nExec=") + exec + "\n");
    logged.clear();
    EXPECT_FALSE(vlx::DesktopWorkspace().openFile(file, "HotSync Manager", true));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("HotSync Manager not started"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(home.root() + "/data/applications/hotsync.desktop"), std::string::npos) << logged[0];
  }
  vlx::setSystemLogSink(nullptr);
  // Refused before anything is started: nothing can have run.
  EXPECT_FALSE(fs::exists(marker));
  // The same command that takes the name as an argument of its own is safe.
  writeFile(home.root() + "/data/applications/hotsync.desktop",
            "[Desktop Entry]\nType=Application\nName=HotSync Manager\nExec=sh -c \"cp \\\\\"\\\\$1\\\\\" " + record +
                "\" sh %f\n");
  EXPECT_TRUE(vlx::DesktopWorkspace().openFile(file, "HotSync Manager", true));
  for (int i = 0; i < 500 && !fs::exists(record); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(record));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DesktopTest, WithoutAnEntryOfThatNameNothingIsStarted) {
  const std::string program = home.root() + "/hotsync";
  writeRecorder(program);
  // Other names, and the right name hidden, do not count.
  writeFile(home.root() + "/data/applications/other.desktop",
            "[Desktop Entry]\nType=Application\nName=HotSync Manager 2\nExec=" + program + " %f\n");
  writeFile(home.root() + "/system1/applications/hidden.desktop",
            "[Desktop Entry]\nType=Application\nName=HotSync Manager\nHidden=true\nExec=" + program + " %f\n");
  EXPECT_FALSE(vlx::DesktopWorkspace().openFile(home.root() + "/book.pdb", "HotSync Manager", true));
  usleep(200000);
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(DesktopTest, TheServiceIsOfferedWhenItsEntryOrBusServiceIsInADataFolder) {
  struct Case {
    const char* file;  // below the temporary root; nothing when empty
    bool offered;
  };
  const Case cases[] = {
      {"", false},
      {"data/applications/org.vellix.VellixService.desktop", true},
      {"system2/applications/org.vellix.VellixService.desktop", true},
      {"system1/dbus-1/services/org.vellix.VellixService.service", true},
      {"data/applications/org.vellix.VellixConverter.desktop", false},
      {"data/kio/servicemenus/org.vellix.VellixService.desktop", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* dir : {"data", "system1", "system2"}) fs::remove_all(home.root() + "/" + dir);
    if (*c.file) writeFile(home.root() + "/" + c.file, "[Desktop Entry]\n");
    EXPECT_EQ(vlx::XdgDesktopServices().offersDatabaseToText(), c.offered);
  }
}

// Relative values are ignored, as the XDG Base Directory rules ask; an empty
// or unset list of system folders means the default one.
TEST_F(DesktopTest, TheDataFoldersAreTheAbsoluteOnesInTheirOrder) {
  const std::string homeData = home.root() + "/home/.local/share";
  const struct {
    std::string home, dataHome, dataDirs;
    std::string userDir;
    std::vector<std::string> dirs;
  } cases[] = {
      {home.root() + "/home", "/data", "/one:/two", "/data", {"/data", "/one", "/two"}},
      {home.root() + "/home", "relative/data", "/one", homeData, {homeData, "/one"}},
      {home.root() + "/home", "", "", homeData, {homeData, "/usr/local/share", "/usr/share"}},
      {home.root() + "/home", "/data", "relative:/one::./two", "/data", {"/data", "/one"}},
      {"relative/home", "relative/data", "/one", "", {"/one"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataHome + " " + c.dataDirs);
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.dataHome);
    env.set("XDG_DATA_DIRS", c.dataDirs);
    EXPECT_EQ(vlx::xdgDataDirs(), c.dirs);
    EXPECT_EQ(vlx::xdgDataHome(), c.userDir);
  }
}

TEST_F(DesktopTest, TheServiceExecutableIsAnExecutableFileBesideTheProgram) {
  const std::string folder = home.root() + "/bin";
  fs::create_directories(folder);
  vlx::XdgDesktopServices services(folder);
  EXPECT_EQ(services.serviceExecutable(), std::nullopt);
  writeFile(folder + "/vellix-service", "#!/bin/sh\n");
  EXPECT_EQ(services.serviceExecutable(), std::nullopt) << "not executable";
  fs::permissions(folder + "/vellix-service", fs::perms::owner_exec, fs::perm_options::add);
  EXPECT_EQ(services.serviceExecutable(), folder + "/vellix-service");
  // By default: beside the running program, where this test has none.
  EXPECT_EQ(vlx::XdgDesktopServices().serviceExecutable(), std::nullopt);
}

}  // namespace
