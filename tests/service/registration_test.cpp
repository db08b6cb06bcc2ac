// The per-user registration of the service program ("vellix-service -u"):
// the files it writes into a temporary XDG_DATA_HOME, their modes, quoting
// of unusual executable paths, re-runs, refusals and the cache tools.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "service/registration.h"
#include "tests/support/mo_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/desktop_services.h"
#include "toolkit/desktop_workspace.h"

namespace {

namespace fs = std::filesystem;
using vlx::testing::TempConfigHome;

constexpr char kEntry[] = "applications/org.vellix.VellixService.desktop";
constexpr char kBusService[] = "dbus-1/services/org.vellix.VellixService.service";
constexpr char kServiceMenu[] = "kio/servicemenus/org.vellix.VellixService.desktop";
constexpr char kScript[] = "nautilus/scripts/Copy Text of Vellix Database";

std::string readFile(const std::string& path) { return TempConfigHome::readFile(path); }

void writeExecutable(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// The groups of a key file: group name -> key -> raw value.
std::map<std::string, std::map<std::string, std::string>> keyFile(const std::string& path) {
  std::map<std::string, std::map<std::string, std::string>> groups;
  std::istringstream in(readFile(path));
  std::string group;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      group = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos) groups[group][line.substr(0, eq)] = line.substr(eq + 1);
  }
  return groups;
}

// Runs a shell command line; its exit status, or -1.
int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() {
    data = home.root() + "/data";
    env.set("XDG_DATA_HOME", data);
    env.set("XDG_DATA_DIRS", home.root() + "/system");
    // The cache tools found are the test's own recorders only.
    tools = home.root() + "/tools";
    fs::create_directories(tools);
    env.set("PATH", tools + ":/usr/bin:/bin");
  }
  std::string at(const std::string& relative) const { return data + "/" + relative; }
  mode_t modeOf(const std::string& relative) const {
    struct stat st {};
    return stat(at(relative).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
  }
  TempConfigHome home;
  vlx::testing::ScopedEnv env;
  std::string data;
  std::string tools;
};

TEST_F(RegistrationTest, WritesEveryFileWithItsModeForTheAbsoluteExecutable) {
  const std::string exe = "/opt/vellix/bin/vellix-service";
  ASSERT_EQ(vlx::updateDynamicServices(exe), 0);

  struct Expected {
    const char* file;
    mode_t mode;
    std::vector<std::string> lines;
  };
  const Expected cases[] = {
      {kEntry, 0644,
       {"[Desktop Entry]", "Type=Application", "Name=Vellix Service", "Exec=" + exe + " --copy-text %F",
        "MimeType=application/x-aportisdoc;application/vnd.palm;", "Icon=org.vellix.VellixConverter",
        "Actions=selection-to-pdb;open-to-clipboard;", "[Desktop Action selection-to-pdb]",
        "Exec=" + exe + " --selection-to-pdb", "[Desktop Action open-to-clipboard]", "Exec=" + exe + " --open-to-clipboard"}},
      {kBusService, 0644, {"[D-BUS Service]", "Name=org.vellix.VellixService", "Exec=" + exe}},
      {kServiceMenu, 0755,
       {"[Desktop Entry]", "Type=Service", "MimeType=application/x-aportisdoc;application/vnd.palm;",
        "Name=Copy Text of Vellix Database", "Exec=" + exe + " --copy-text %F"}},
      {kScript, 0755, {"#!/bin/sh", "exec " + exe + " --copy-text \"$@\""}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(modeOf(c.file), c.mode);
    const std::string text = readFile(at(c.file));
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line;
  }
}

TEST_F(RegistrationTest, ARerunRefreshesTheFilesAndLeavesNothingElse) {
  ASSERT_EQ(vlx::updateDynamicServices("/old/vellix-service"), 0);
  // A file of ours that lost its mode is put right as well.
  chmod(at(kServiceMenu).c_str(), 0600);
  ASSERT_EQ(vlx::updateDynamicServices("/new/vellix-service"), 0);
  const std::string first = readFile(at(kEntry));
  ASSERT_EQ(vlx::updateDynamicServices("/new/vellix-service"), 0);
  EXPECT_EQ(readFile(at(kEntry)), first);
  EXPECT_EQ(first.find("/old/"), std::string::npos);
  EXPECT_EQ(modeOf(kServiceMenu), 0755u);

  std::vector<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(data))
    if (e.is_regular_file()) written.push_back(fs::relative(e.path(), data).string());
  std::sort(written.begin(), written.end());
  // update-desktop-database (when installed) adds its cache beside the entry.
  std::erase(written, "applications/mimeinfo.cache");
  EXPECT_EQ(written, (std::vector<std::string>{kEntry, kBusService, kServiceMenu, kScript}));
}

// A relative XDG_DATA_HOME counts as unset, for the registration and for the
// converter's check whether the desktop offers the service alike: the check
// finds what the registration wrote, so the converter does not register again
// at every start.
TEST_F(RegistrationTest, ARelativeDataHomeIsIgnoredByTheRegistrationAndTheCheckAlike) {
  env.set("XDG_DATA_HOME", "relative/data");
  ASSERT_EQ(vlx::updateDynamicServices("/usr/bin/vellix-service"), 0);
  const std::string homeData = home.root() + "/home/.local/share/";
  EXPECT_TRUE(fs::exists(homeData + kEntry));
  EXPECT_TRUE(fs::exists(homeData + kBusService));
  EXPECT_TRUE(vlx::XdgDesktopServices().offersDatabaseToText());
}

TEST_F(RegistrationTest, RefusesAnExecutableThatIsNotAnAbsolutePath) {
  for (const char* exe : {"", "vellix-service", "bin/vellix-service", "./vellix-service"}) {
    SCOPED_TRACE(exe);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(vlx::updateDynamicServices(exe), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_FALSE(fs::exists(data));
}

TEST_F(RegistrationTest, AFileThatCannotBeWrittenFailsTheRunButNotTheOtherFiles) {
  // A folder where the D-Bus folder should be: it cannot be made.
  fs::create_directories(data);
  std::ofstream(data + "/dbus-1") << "in the way";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(vlx::updateDynamicServices("/usr/bin/vellix-service"), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("dbus-1"), std::string::npos);
  EXPECT_TRUE(fs::exists(at(kEntry)));
  EXPECT_TRUE(fs::exists(at(kScript)));
}

TEST_F(RegistrationTest, RefreshesTheDesktopCachesWithTheToolsThatExist) {
  // Recorders in place of the tools; kbuildsycoca5 stays absent.
  for (const char* tool : {"update-desktop-database", "kbuildsycoca6"})
    writeExecutable(tools + "/" + tool, "#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$*\" >> '" +
                                            home.root() + "/ran'\n# reads nothing, even when asked\ncat\nexit 3\n");
  ASSERT_EQ(vlx::updateDynamicServices("/usr/bin/vellix-service"), 0);
  EXPECT_EQ(readFile(home.root() + "/ran"),
            "update-desktop-database " + data + "/applications\nkbuildsycoca6 \n");
}

// Executable paths with blanks and reserved characters: the desktop entry's
// Exec gives back the path as one argument to a reader of desktop entries,
// and the script runs the program at that path with the selected files.
TEST_F(RegistrationTest, UnusualExecutablePathsAreQuoted) {
  const std::string folders[] = {"with blank", "quote\"and'apostrophe", "dollar$HOME and `tick`",
                                 "back\\slash", "percent%f", "semi;colon&amp"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const std::string exe = home.root() + "/" + folder + "/vellix-service";
    const std::string record = home.root() + "/record";
    // Written whole before it appears: the desktop's launch does not wait.
    writeExecutable(exe, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".new' && mv '" + record + ".new' '" +
                             record + "'\n");
    ASSERT_EQ(vlx::updateDynamicServices(exe), 0);

    // Read back as a launcher reads the entry: its string escapes, then the
    // Exec quoting and field codes.
    fs::remove(record);
    ASSERT_TRUE(vlx::DesktopWorkspace().openFile("/books/a b.pdb", "Vellix Service", true));
    for (int i = 0; i < 500 && !fs::exists(record); ++i) usleep(10000);
    EXPECT_EQ(readFile(record), "--copy-text\n/books/a b.pdb\n");

    fs::remove(record);
    ASSERT_EQ(shell("'" + at(kScript) + "' 'x y.pdb' z.pdb"), 0);
    EXPECT_EQ(readFile(record), "--copy-text\nx y.pdb\nz.pdb\n");

    // The D-Bus service file's Exec follows the shell's quoting.
    const std::string busExec = keyFile(at(kBusService)).at("D-BUS Service").at("Exec");
    fs::remove(record);
    ASSERT_EQ(shell(busExec + " --probe"), 0);
    EXPECT_EQ(readFile(record), "--probe\n");
  }
}

// The entry's and the service menu's texts in every language of the
// catalogues: each translated key beside its English one, in its group.
TEST_F(RegistrationTest, TheTextsCarryTheTranslationsOfEveryCatalogue) {
  const std::string locale = home.root() + "/locale";
  const auto catalogue = [&](const std::string& language, std::vector<std::pair<std::string, std::string>> texts) {
    fs::create_directories(locale + "/" + language + "/LC_MESSAGES");
    std::ofstream(locale + "/" + language + "/LC_MESSAGES/vellix.mo", std::ios::binary)
        << vlx::testing::moCatalogue(std::move(texts));
  };
  catalogue("de", {{"Vellix Service", "Vellix-Dienst"},
                   {"Palm;PDB;e-text;clipboard;", "Palm;PDB;E-Text;Zwischenablage;"},
                   {"Convert Selected Text to Vellix Database…", "Ausgewählten Text umwandeln…"},
                   {"Copy Text of a Vellix Database…", "Text einer Vellix-Datenbank kopieren…"},
                   {"Copy Text of Vellix Database", "Text der Vellix-Datenbank kopieren"}});
  // A list without its closing ";" and a text with a line break.
  catalogue("pt_BR", {{"Palm;PDB;e-text;clipboard;", "Palm;PDB;texto"},
                      {"E-Text Database Services", "Serviços\nde texto"}});
  // A folder name that would break the key is left out.
  catalogue("x]y", {{"Vellix Service", "broken"}});

  std::map<std::string, std::string> files;
  for (const vlx::ServiceFile& file : vlx::serviceFiles("/usr/bin/vellix-service", false, locale)) {
    const std::string path = home.root() + "/out/" + file.relativePath;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << file.contents;
    files[file.relativePath] = path;
  }
  const auto entry = keyFile(files.at(kEntry));
  const auto& main = entry.at("Desktop Entry");
  EXPECT_EQ(main.at("Name"), "Vellix Service");
  EXPECT_EQ(main.at("Name[de]"), "Vellix-Dienst");
  EXPECT_EQ(main.at("Keywords[de]"), "Palm;PDB;E-Text;Zwischenablage;");
  EXPECT_EQ(main.at("Keywords[pt_BR]"), "Palm;PDB;texto;");
  EXPECT_EQ(main.at("GenericName[pt_BR]"), "Serviços\\nde texto");
  EXPECT_EQ(main.count("Name[pt_BR]"), 0u);
  EXPECT_EQ(main.count("Name[x]y]"), 0u);
  EXPECT_EQ(entry.at("Desktop Action selection-to-pdb").at("Name[de]"), "Ausgewählten Text umwandeln…");
  EXPECT_EQ(entry.at("Desktop Action open-to-clipboard").at("Name[de]"), "Text einer Vellix-Datenbank kopieren…");
  EXPECT_EQ(keyFile(files.at(kServiceMenu)).at("Desktop Action copy-text").at("Name[de]"),
            "Text der Vellix-Datenbank kopieren");
  EXPECT_EQ(readFile(files.at(kEntry)).find("broken"), std::string::npos);
  if (shell("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(shell("desktop-file-validate '" + files.at(kEntry) + "'"), 0);
  }
}

// The validator of the freedesktop tools accepts the applications entry.
// (It rejects Type=Service files by design, so the service menu's keys are
// checked above instead.)
TEST_F(RegistrationTest, TheApplicationsEntryValidates) {
  if (shell("command -v desktop-file-validate >/dev/null") != 0) GTEST_SKIP() << "desktop-file-validate is not installed";
  for (const std::string& exe : {std::string("/usr/bin/vellix-service"), home.root() + "/a b/$x \"q\"/vellix-service"}) {
    SCOPED_TRACE(exe);
    ASSERT_EQ(vlx::updateDynamicServices(exe), 0);
    EXPECT_EQ(shell("desktop-file-validate '" + at(kEntry) + "'"), 0);
  }
}

}  // namespace
