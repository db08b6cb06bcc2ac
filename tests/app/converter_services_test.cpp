// The converter's reach outside itself: the services check at launch, which
// has the desktop learn Vellix Service by starting it with "-u", and the
// donation page.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/app/app_fixture.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desktop_services.h"
#include "toolkit/desktop_workspace.h"
#include "toolkit/system_log.h"

namespace vlx::testing {
namespace {

namespace fs = std::filesystem;

class ConverterServicesTest : public AppFixture {
 protected:
  ConverterServicesTest() {
    setSystemLogSink([this](const std::string& line) { logged.push_back(line); });
    env.set("XDG_DATA_HOME", home.root() + "/data");
    env.set("XDG_DATA_DIRS", home.root() + "/system");
    env.set("VELLIX_STUB_RECORD", home.root() + "/stub-runs");
  }
  ~ConverterServicesTest() override { setSystemLogSink(nullptr); }

  // The runs of the stand-in service program so far, one line each.
  std::string stubRuns() const { return readFile(home.root() + "/stub-runs"); }
  // Waits until this process has no child left, ended or not; false when
  // one is still there after a few seconds.
  static bool noChildLeft() {
    for (int i = 0; i < 500; ++i) {
      siginfo_t info{};
      if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) return true;
      usleep(10000);
    }
    return false;
  }

  ScopedEnv env;
  std::vector<std::string> logged;
};

TEST_F(ConverterServicesTest, LaunchRegistersTheServicesOnlyWhenTheDesktopLacksThem) {
  struct Case {
    const char* name;
    bool withServices;
    bool offered;
    std::optional<std::string> executable;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"terminal: nothing to check", false, false, "/usr/bin/vellix-service", {}},
      {"offered already", true, true, "/usr/bin/vellix-service", {}},
      {"no service program", true, false, std::nullopt, {"updating services", "Missing service executable"}},
      // A program that cannot be started is not reported.
      {"cannot be started", true, false, home.root() + "/nowhere/vellix-service", {"updating services"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDesktopServices services;
    services.offers = c.offered;
    services.executable = c.executable;
    desktopServices = c.withServices ? &services : nullptr;
    logged.clear();
    launch();
    EXPECT_EQ(logged, c.log);
    EXPECT_EQ(services.offersQueries, c.withServices ? 1 : 0);
  }
}

TEST_F(ConverterServicesTest, TheFirstLaunchStartsTheServiceProgramWithUOnlyAndTheNextDoesNot) {
  XdgDesktopServices services(VELLIX_SERVICE_STUB_DIR);
  desktopServices = &services;
  const std::string exe = std::string(VELLIX_SERVICE_STUB_DIR) + "/vellix-service";

  launch();
  EXPECT_EQ(logged, std::vector<std::string>{"updating services"});
  // The launch does not wait; the program registers, then records its run.
  for (int i = 0; i < 1000 && stubRuns().empty(); ++i) usleep(10000);
  EXPECT_EQ(stubRuns(), exe + "\t-u\n");
  EXPECT_TRUE(exists(home.root() + "/data/applications/org.vellix.VellixService.desktop"));
  EXPECT_TRUE(noChildLeft()) << "the ended service program was not reaped";

  logged.clear();
  launch();
  EXPECT_EQ(logged, std::vector<std::string>{});
  EXPECT_EQ(stubRuns(), exe + "\t-u\n");
}

TEST_F(ConverterServicesTest, WithoutTheServiceProgramLaunchLogsTwoLinesAndStartsNothing) {
  const std::string folder = home.root() + "/bin";
  fs::create_directories(folder);
  XdgDesktopServices services(folder);
  desktopServices = &services;
  launch();
  EXPECT_EQ(logged, (std::vector<std::string>{"updating services", "Missing service executable"}));
  EXPECT_EQ(stubRuns(), "");
  EXPECT_FALSE(exists(home.root() + "/data"));
}

TEST_F(ConverterServicesTest, DonateBeepsOnceWhenNoBrowserCanOpenThePage) {
  // No xdg-open anywhere on the way.
  const std::string empty = home.root() + "/empty-path";
  fs::create_directories(empty);
  env.set("PATH", empty);
  DesktopWorkspace desktop;
  Converter converter(Converter::Environment{&backend, &desktop, &openPanel, nullptr});
  converter.donate(nullptr);
  EXPECT_EQ(backend.beepCount, 1);
  EXPECT_TRUE(logged.empty());
}

}  // namespace
}  // namespace vlx::testing
