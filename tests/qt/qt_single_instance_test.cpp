// The program as one instance per session, on a private session bus (the
// test runs under dbus-run-session): a second start hands its files to the
// running instance and ends; the desktop's Open call delivers files; D-Bus
// activation makes the first Open the launch group; without a bus the
// program runs on its own.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTest>
#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "tests/qt/bus_fixture.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/child_process.h"

namespace vlx::testing {
namespace {

// The well-known name a running instance owns on the session bus; instanceRuns checks it, and call
// sends org.freedesktop.Application methods to the object at kPath under it.
const QString kId = QStringLiteral("org.vellix.VellixConverter");
const QString kPath = QStringLiteral("/org/vellix/VellixConverter");
const QString kInterface = QStringLiteral("org.freedesktop.Application");

// Each test stores the converter's settings, then starts the program as QProcesses recorded in
// `started`, so TearDown can end whatever a failed test left running and free the bus name for the
// next test.
class QtSingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    // Lets a program the bus starts from its service file see this test's environment, which
    // OpenWhileNothingRunsStartsTheProgramThroughItsServiceFile relies on for its settings and
    // offscreen drawing.
    passEnvironmentToBus();
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
    // With AutoQuit false an instance stays up after converting, so more files can be handed to
    // it; tests that need the program to end by itself store the same settings with AutoQuit true.
    store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
           {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
           {"AskNotSure", false},                 {"AutoQuit", false}});
  }
  void TearDown() override {
    // Kills rather than asks to quit, so an instance that no longer answers still ends; finished
    // processes are deleted too.
    for (QProcess* p : started) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
      delete p;
    }
  }

  void store(const DefaultsDictionary& settings) {
    // An ASSERT inside a helper returns only from the helper: the test is marked failed but its
    // caller carries on.
    ASSERT_TRUE(UserDefaults(kConverterDomain).setPersistentDomain(settings, kConverterDomain));
  }
  QProcess* start(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    auto* p = new QProcess;
    started.push_back(p);
    QProcessEnvironment e = env;
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(e);
    // The program's standard error goes to the test's own output, so its messages show beside a
    // failure.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QStringLiteral(VELLIX_CONVERTER_PROGRAM), args);
    // A failed start is only an EXPECT: the process is still returned and still deleted in
    // TearDown.
    EXPECT_TRUE(p->waitForStarted(5000));
    return p;
  }
  // Handles events until `condition` holds (or a generous limit passes).
  static bool waitFor(const std::function<bool()>& condition, int ms = 60000) {
    return QTest::qWaitFor(condition, ms);
  }
  static bool instanceRuns() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(kId).value();
  }
  static QDBusMessage call(const QString& method, const QVariantList& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(kId, kPath, kInterface, method);
    m.setArguments(args);
    return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
  }
  // Copies the same cp1250 story under the name `as`; std::filesystem::copy_file with default
  // options throws if that name already exists, so each name is copied once per test.
  std::string copyStory(const std::string& as) {
    const std::string path = files + "/" + as;
    std::filesystem::copy_file(std::string(VELLIX_TEST_DATA_DIR) + "/story-cp1250.txt", path);
    return path;
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  // "quit" is called with no parameter and no platform data; the instance must exit with status 0
  // within ten seconds, leaving the bus name free.
  void quitInstance(QProcess* primary) {
    EXPECT_EQ(call(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(primary->waitForFinished(10000));
    EXPECT_EQ(primary->exitCode(), 0);
  }

  TempConfigHome home;
  std::string files;
  std::vector<QProcess*> started;
};

TEST_F(QtSingleInstanceTest, ASecondStartHandsItsFilesToTheRunningInstanceAndEnds) {
  QProcess* primary = start({});
  // Waiting for the name means the second start finds a running instance rather than becoming one.
  ASSERT_TRUE(waitFor(instanceRuns));
  const std::string source = copyStory("kniha.txt");
  // A relative path is taken from the second start's folder.
  QProcess* second = new QProcess;
  started.push_back(second);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  second->setProcessEnvironment(env);
  second->setWorkingDirectory(QString::fromStdString(files));
  second->start(QStringLiteral(VELLIX_CONVERTER_PROGRAM), {QStringLiteral("kniha.txt")});
  ASSERT_TRUE(second->waitForFinished(10000));
  // Status 0 only means the second start handed "kniha.txt" over; the primary converts it later,
  // hence the wait for the .pdb beside the source.
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(waitFor([&] { return exists(files + "/kniha (Win-CE).pdb"); }));
  EXPECT_EQ(primary->state(), QProcess::Running);
  quitInstance(primary);
}

TEST_F(QtSingleInstanceTest, OpenDeliversFilesFromTheDesktop) {
  QProcess* primary = start({});
  ASSERT_TRUE(waitFor(instanceRuns));
  const std::string a = copyStory("a.txt"), b = copyStory("b c.txt");
  const QStringList uris{QUrl::fromLocalFile(QString::fromStdString(a)).toString(),
                         QUrl::fromLocalFile(QString::fromStdString(b)).toString(),
                         QStringLiteral("https://example.org/not-a-file.txt")};
  EXPECT_EQ(call(QStringLiteral("Open"), {uris, QVariantMap()}).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(waitFor([&] { return exists(files + "/a (Win-CE).pdb") && exists(files + "/b c (Win-CE).pdb"); }));
  quitInstance(primary);
}

TEST_F(QtSingleInstanceTest, DBusActivationTakesTheFirstOpenAsTheLaunchGroup) {
  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", true}});
  // Starts the program as the bus would activate it, so the first Open it receives is its launch
  // group.
  QProcess* primary = start({QStringLiteral("--gapplication-service")});
  ASSERT_TRUE(waitFor(instanceRuns));
  const std::string source = copyStory("kniha.txt");
  // The reply is not checked; the program's exit and the converted file are what the test judges.
  call(QStringLiteral("Open"), {QStringList{QUrl::fromLocalFile(QString::fromStdString(source)).toString()}, QVariantMap()});
  // AutoQuit applies to the launch group: the program ends by itself.
  EXPECT_TRUE(primary->waitForFinished(15000));
  EXPECT_EQ(primary->exitCode(), 0);
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
}

TEST_F(QtSingleInstanceTest, OpenWhileNothingRunsStartsTheProgramThroughItsServiceFile) {
  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", true}});
  // Nothing owns the name, so this blocking call makes the bus start the program first and then
  // deliver Open.
  ASSERT_FALSE(instanceRuns());
  const std::string source = copyStory("kniha.txt");
  // The bus starts the program (with the environment of this test, so the
  // program reads the settings above and draws offscreen) and delivers Open.
  const QDBusMessage answer =
      call(QStringLiteral("Open"), {QStringList{QUrl::fromLocalFile(QString::fromStdString(source)).toString()}, QVariantMap()});
  ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
  EXPECT_TRUE(waitFor([&] { return exists(files + "/kniha (Win-CE).pdb"); }));
  // Launched by that Open, with AutoQuit on, it ends when the file is done.
  EXPECT_TRUE(waitFor([] { return !instanceRuns(); }));
}

// A file's name is bytes: "café.txt" in Latin-1 is converted, not the file
// beside it whose name has U+FFFD where the Latin-1 byte is (what decoding the
// name as UTF-8 gives): on the command line of the first instance, handed over
// to a running one, and in the desktop's Open.
TEST_F(QtSingleInstanceTest, FileNamesAreTheirBytesFromTheCommandLineToTheConversion) {
  const std::string latin1 = copyStory("caf\xe9.txt");
  copyStory("caf\xef\xbf\xbd.txt");
  // The two source names differ only in bytes: 0xE9 versus the three UTF-8 bytes of U+FFFD; the
  // output name keeps the source's bytes, so which .pdb appears shows which file was read.
  const std::string converted = files + "/caf\xe9 (Win-CE).pdb", wrong = files + "/caf\xef\xbf\xbd (Win-CE).pdb";
  const auto runProgram = [](const std::string& file) {
    // startProcess passes the name's raw bytes in argv, where QProcess would take a QString.
    const pid_t pid = vlx::startProcess({VELLIX_CONVERTER_PROGRAM, file});
    EXPECT_GT(pid, 0);
    const std::optional<int> status = vlx::waitForProcess(pid, std::chrono::milliseconds(60000));
    // A timeout or a death by signal counts as -1, never as an exit status.
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  };

  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", true}});
  // First as the only instance: with AutoQuit on it converts the file and exits by itself.
  EXPECT_EQ(runProgram(latin1), 0);
  EXPECT_TRUE(exists(converted));
  EXPECT_FALSE(exists(wrong));

  std::filesystem::remove(converted);
  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", false}});
  QProcess* primary = start({});
  ASSERT_TRUE(waitFor(instanceRuns));
  // Now a second start, handing the name over to the running primary, which converts it
  // asynchronously.
  EXPECT_EQ(runProgram(latin1), 0);
  EXPECT_TRUE(waitFor([&] { return exists(converted); }));
  EXPECT_FALSE(exists(wrong));

  std::filesystem::remove(converted);
  const QString url = QStringLiteral("file://") +
                      QString::fromLatin1(QByteArray::fromStdString(latin1).toPercentEncoding(QByteArrayLiteral("/")));
  EXPECT_EQ(call(QStringLiteral("Open"), {QStringList{url}, QVariantMap()}).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(waitFor([&] { return exists(converted); }));
  EXPECT_FALSE(exists(wrong));
  quitInstance(primary);
}

// "--" ends the options: a file whose name starts with "-" follows it.
TEST_F(QtSingleInstanceTest, AfterTwoDashesEveryArgumentIsAFile) {
  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", true}});
  copyStory("-x.txt");
  for (const bool dashes : {false, true}) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(files));
    p.start(QStringLiteral(VELLIX_CONVERTER_PROGRAM),
            dashes ? QStringList{QStringLiteral("--"), QStringLiteral("-x.txt")} : QStringList{QStringLiteral("-x.txt")});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Without "--", "-x.txt" is taken as an unknown option: status 2 and no output file.
    EXPECT_EQ(p.exitCode(), dashes ? 0 : 2) << p.readAllStandardError().toStdString();
    EXPECT_EQ(exists(files + "/-x (Win-CE).pdb"), dashes);
  }
}

TEST_F(QtSingleInstanceTest, WithoutASessionBusTheProgramRunsOnItsOwn) {
  store({{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
         {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
         {"AskNotSure", false},                 {"AutoQuit", true}});
  const std::string source = copyStory("kniha.txt");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A socket path that cannot exist, so the program fails to reach any bus and must convert on its
  // own; instanceRuns then confirms it never took the name on the test's bus.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
  QProcess* alone = start({QString::fromStdString(source)}, env);
  EXPECT_TRUE(alone->waitForFinished(15000));
  EXPECT_EQ(alone->exitCode(), 0);
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
  EXPECT_FALSE(instanceRuns());
}

}  // namespace
}  // namespace vlx::testing
