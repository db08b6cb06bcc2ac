// The program vellix-service on a private session bus (the test runs under
// dbus-run-session, whose bus starts the program of this build from a D-Bus
// service file): started by the first call, it answers and quits when idle;
// its actions for file managers and key bindings; its command line.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTest>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "tests/qt/bus_fixture.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/child_process.h"

namespace vlx::testing {
namespace {

const QString kName = QStringLiteral("org.vellix.VellixService");

// Handles events until `condition` holds (or a generous limit passes).
bool waitFor(const std::function<bool()>& condition, int ms = 60000) { return QTest::qWaitFor(condition, ms); }

bool nameHasOwner() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kName).value(); }

class QtServiceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    passEnvironmentToBus();
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }
  void TearDown() override {
    // A service still running from a test ends before the next test starts.
    if (QDBusConnection::sessionBus().isConnected() && nameHasOwner()) {
      const uint pid = QDBusConnection::sessionBus().interface()->servicePid(kName).value();
      if (pid) ::kill(static_cast<pid_t>(pid), SIGTERM);
      waitFor([] { return !nameHasOwner(); });
    }
  }

  std::string database(const std::string& name, const std::string& text) {
    const std::string path = files + "/" + name;
    writeDatabase(path, text, true);
    return path;
  }

  struct Run {
    int status;
    QString err;
  };
  static Run run(const QStringList& args, int ms = 20000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELLIX_SERVICE_PROGRAM), args);
    EXPECT_TRUE(p.waitForFinished(ms));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
  }

  TempConfigHome home;
  std::string files;
};

TEST_F(QtServiceProgramTest, TheBusStartsTheServiceWhichAnswersAndQuitsWhenIdle) {
  ASSERT_FALSE(nameHasOwner());
  const QString path = QString::fromStdString(database("book.pdb", "Words of the book.\n"));
  QDBusMessage call = QDBusMessage::createMethodCall(kName, QStringLiteral("/org/vellix/VellixService"),
                                                     kName, QStringLiteral("ConvertVellixToString"));
  call << QVariantMap{{QStringLiteral("filenames:pdb"), QStringList{path}}};
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  const QVariantMap pasteboard = qdbus_cast<QVariantMap>(reply.arguments().at(0));
  EXPECT_EQ(pasteboard.value(QStringLiteral("text/plain;charset=utf-8")).toString(), QStringLiteral("Words of the book.\n"));
  EXPECT_TRUE(nameHasOwner());
  // Started with an idle time of two seconds by the test's service file.
  EXPECT_TRUE(waitFor([] { return !nameHasOwner(); }));
}

TEST_F(QtServiceProgramTest, TheFileManagersActionCopiesTheTextOrSaysWhyNot) {
  const std::string book = database("book.pdb", "Text.\n");
  Run r = run({QStringLiteral("--copy-text"), QString::fromStdString(book)});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // The running service keeps the text on its clipboard.
  EXPECT_TRUE(nameHasOwner());

  r = run({QStringLiteral("--copy-text"), QString::fromStdString(files + "/notes.txt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Error: Unknown extension."))) << r.err.toStdString();
  r = run({QStringLiteral("--copy-text"), QString::fromStdString(book), QString::fromStdString(book)});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains(QStringLiteral("Error: Can't get filename."))) << r.err.toStdString();
}

// A file's name is bytes: a name in Latin-1 reaches the service as it is,
// not as the name with U+FFFD in its place that decoding it as UTF-8 gives.
// Of the two files side by side, one is a database and the other not: the
// outcome tells which one was read.
TEST_F(QtServiceProgramTest, TheFilesOnTheCommandLineAreTheirBytes) {
  const std::string latin1 = files + "/caf\xe9.pdb", replaced = files + "/caf\xef\xbf\xbd.pdb";
  const auto copyText = [&](const std::vector<std::string>& args) {
    std::vector<std::string> argv{VELLIX_SERVICE_PROGRAM, "--copy-text"};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = vlx::startProcess(argv, ChildStreams::redirected({}, home.root() + "/err"));
    EXPECT_GT(pid, 0);
    const std::optional<int> status = vlx::waitForProcess(pid, std::chrono::milliseconds(60000));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  };
  for (const bool latin1IsTheDatabase : {true, false}) {
    SCOPED_TRACE(latin1IsTheDatabase);
    std::filesystem::remove(latin1);
    std::filesystem::remove(replaced);
    database(latin1IsTheDatabase ? "caf\xe9.pdb" : "caf\xef\xbf\xbd.pdb", "Text.\n");
    std::ofstream(latin1IsTheDatabase ? replaced : latin1) << "no database";
    EXPECT_EQ(copyText({latin1}), latin1IsTheDatabase ? 0 : 1) << TempConfigHome::readFile(home.root() + "/err");
  }
  // After "--", a name that starts with "-" is a file too (here, a relative one).
  std::filesystem::rename(replaced, files + "/-x.pdb");
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(files));
  p.start(QStringLiteral(VELLIX_SERVICE_PROGRAM), {QStringLiteral("--copy-text"), QStringLiteral("--"), QStringLiteral("-x.pdb")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST_F(QtServiceProgramTest, OnlyExactlyTheOptionUpdatesTheServices) {
  const std::string data = home.root() + "/data";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Anything but exactly "-u" leaves the program a services provider.
  for (const QStringList& args : {QStringList{QStringLiteral("-u"), QStringLiteral("again")},
                                  QStringList{QStringLiteral("-update")}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    QProcess p;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(data));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELLIX_SERVICE_PROGRAM), args);
    ASSERT_TRUE(p.waitForStarted(5000));
    EXPECT_TRUE(waitFor([] { return nameHasOwner(); }));
    EXPECT_FALSE(p.waitForFinished(200));  // it serves rather than exits
    p.terminate();
    p.waitForFinished(5000);
    EXPECT_FALSE(std::filesystem::exists(data));
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(VELLIX_SERVICE_PROGRAM), {QStringLiteral("-u")});
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(data + "/applications/org.vellix.VellixService.desktop"));
  EXPECT_TRUE(std::filesystem::exists(data + "/dbus-1/services/org.vellix.VellixService.service"));
  EXPECT_FALSE(nameHasOwner());
}

}  // namespace
}  // namespace vlx::testing
