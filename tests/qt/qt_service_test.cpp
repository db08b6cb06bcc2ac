// The service's D-Bus interface and its clipboard services, in this process
// on a private session bus (the test runs under dbus-run-session): the
// service is offered on the bus, and a second connection calls it as another
// program would. Panels answer from a script.
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QGuiApplication>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "programs/qt/qt_file_names.h"
#include "programs/qt/qt_open_panel.h"
#include "programs/service/qt_service_host.h"
#include "tests/qt/bus_fixture.h"
#include "tests/support/headless_backend.h"
#include "tests/support/temp_config_home.h"

extern "C" int _nl_msg_cat_cntr;

namespace vlx::testing {
namespace {

const QString kText = QString::fromLatin1(kStringPboardType);
const QString kPdb = QStringLiteral("filenames:pdb");

// Handles events until `condition` holds (or a generous limit passes).
bool waitFor(const std::function<bool()>& condition, int ms = 60000) { return QTest::qWaitFor(condition, ms); }

class QtServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
    ASSERT_TRUE(UserDefaults(kConverterDomain)
                    .setPersistentDomain({{"TargetVellixEncoding", int64_t{10}}}, kConverterDomain));
    host = std::make_unique<ServiceHost>(service, 0);
    ASSERT_TRUE(host->registerOn(QDBusConnection::sessionBus()));
  }
  void TearDown() override {
    QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(kServiceName));
    QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kServicePath));
  }

  // A database of plain ASCII `text`, stored as it is.
  std::string database(const std::string& name, const std::string& text) {
    const std::string path = files + "/" + name;
    writeDatabase(path, text, false);
    return path;
  }

  // Starts a call of `method` from another connection, as another program.
  QDBusPendingCall start(const char* method, const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
                                                       QString::fromLatin1(kServicePath),
                                                       QString::fromLatin1(kServiceInterface), QString::fromLatin1(method));
    call.setArguments(arguments);
    return client.asyncCall(call, 60000);
  }
  // A ping's round trip from the client to the service and back. What the
  // service's connection received before the ping it has handed on to this
  // thread, and what it sent before its answer has reached the client.
  void roundTrip() {
    QDBusPendingCall ping = client.asyncCall(QDBusMessage::createMethodCall(
        QString::fromLatin1(kServiceName), QString::fromLatin1(kServicePath), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping")));
    EXPECT_TRUE(waitFor([&] { return ping.isFinished(); }));
  }
  QDBusMessage call(const char* method, const QVariantList& arguments = {}) {
    QDBusPendingCall pending = start(method, arguments);
    EXPECT_TRUE(waitFor([&] { return pending.isFinished(); }));
    return pending.reply();
  }

  TempConfigHome home;
  std::string files;
  HeadlessSavePanel savePanel;
  HeadlessOpenPanel openPanel;
  HeadlessWorkspace workspace;
  VLXService service{{&savePanel, &openPanel, &workspace, {}, {}}};
  std::unique_ptr<ServiceHost> host;
  QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
};

TEST_F(QtServiceTest, ADatabasesTextComesBackAsTheRepliedPasteboard) {
  const QString path = QString::fromStdString(database("book.pdb", "Words of the book.\n"));
  const QDBusMessage reply = call("ConvertVellixToString", {QVariantMap{{kPdb, QStringList{path}}}});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(reply.signature(), QStringLiteral("a{sv}"));
  EXPECT_EQ(qdbus_cast<QVariantMap>(reply.arguments().at(0)), (QVariantMap{{kText, QStringLiteral("Words of the book.\n")}}));
}

TEST_F(QtServiceTest, AFailedServiceAnswersWithItsErrorText) {
  const QString good = QString::fromStdString(database("good.pdb", "x"));
  struct Case {
    const char* method;
    QVariantMap pasteboard;
    const char* error;
  } cases[] = {
      {"ConvertVellixToString", {}, "Error: Unknown extension."},
      {"ConvertVellixToString", {{kText, QStringLiteral("text")}}, "Error: Unknown extension."},
      {"ConvertVellixToString", {{kPdb, QStringList{good, good}}}, "Error: Can't get filename."},
      {"ConvertVellixToString", {{kPdb, QVariantList{QVariant::fromValue(QDBusVariant(7))}}}, "Error: Can't get filename."},
      {"ConvertVellixToString", {{kPdb, QStringList{good + ".missing.pdb"}}}, "Error: Conversion."},
      {"ConvertStringToVellix", {{kPdb, QStringList{good}}}, "Error: Pasteboard doesn't contain a string."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const QDBusMessage reply = call(c.method, {c.pasteboard});
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QString::fromLatin1(kServiceError));
    EXPECT_EQ(reply.errorMessage(), QString::fromUtf8(c.error));
  }
}

TEST_F(QtServiceTest, TheErrorTextIsInTheUsersLanguage) {
  const QByteArray saved = qgetenv("LANGUAGE");
  // gettext keeps the translations it looked up until told of the change.
  qputenv("LANGUAGE", "cs");
  ++_nl_msg_cat_cntr;
  const QDBusMessage reply = call("ConvertVellixToString", {QVariantMap{}});
  qputenv("LANGUAGE", saved);
  ++_nl_msg_cat_cntr;
  EXPECT_EQ(reply.errorName(), QString::fromLatin1(kServiceError));
  EXPECT_EQ(reply.errorMessage(), QStringLiteral("Chyba: neznámá přípona."));
}

TEST_F(QtServiceTest, TheStringIsSavedAsADatabaseAndTheDatabaseChosenIsRead) {
  savePanel.answers.push_back(files + "/saved");
  const QVariantMap text{{kText, QStringLiteral("Saved words.\n")}};
  QDBusMessage reply = call("ConvertStringToVellix", {text});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(qdbus_cast<QVariantMap>(reply.arguments().at(0)), text);  // nothing returned
  ASSERT_TRUE(std::filesystem::exists(files + "/saved.pdb"));

  openPanel.answers.push_back({files + "/saved.pdb"});
  reply = call("OpenAndConvertVellixToString", {QVariantMap{}});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(qdbus_cast<QVariantMap>(reply.arguments().at(0)), (QVariantMap{{kText, QStringLiteral("Saved words.\n")}}));

  // Cancelled: the pasteboard comes back as it was, with no error.
  reply = call("OpenAndConvertVellixToString", {text});
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(qdbus_cast<QVariantMap>(reply.arguments().at(0)), text);
}

// A Save panel during which another program calls the service.
class InterruptedSavePanel : public SavePanel {
 public:
  std::function<void()> whileOpen;
  std::string answer;
  std::optional<std::string> runModal(const std::string&, const std::u16string&, const std::string&) override {
    whileOpen();
    return answer;
  }
};

TEST_F(QtServiceTest, ARequestWaitsWhileAnotherIsInAPanel) {
  InterruptedSavePanel panel;
  VLXService other{{&panel, &openPanel, &workspace, {}, {}}};
  ServiceHost otherHost(other, 0);
  TearDown();
  ASSERT_TRUE(otherHost.registerOn(QDBusConnection::sessionBus()));
  const QString book = QString::fromStdString(database("book.pdb", "Book.\n"));
  panel.answer = files + "/new.pdb";
  std::optional<QDBusPendingCall> second;
  bool answeredWhilePanelOpen = true;
  panel.whileOpen = [&] {
    second = start("ConvertVellixToString", {QVariantMap{{kPdb, QStringList{book}}}});
    // The panel's own event loop runs until the second request has reached
    // the service, and would have had its answer back; it must wait.
    roundTrip();
    QCoreApplication::processEvents();
    roundTrip();
    answeredWhilePanelOpen = second->isFinished();
  };
  QDBusPendingCall first = start("ConvertStringToVellix", {QVariantMap{{kText, QStringLiteral("New.\n")}}});
  ASSERT_TRUE(waitFor([&] { return first.isFinished() && second && second->isFinished(); }));
  EXPECT_FALSE(answeredWhilePanelOpen);
  EXPECT_FALSE(first.isError());
  EXPECT_EQ(qdbus_cast<QVariantMap>(second->reply().arguments().at(0)), (QVariantMap{{kText, QStringLiteral("Book.\n")}}));
  QDBusConnection::sessionBus().unregisterService(QString::fromLatin1(kServiceName));
  QDBusConnection::sessionBus().unregisterObject(QString::fromLatin1(kServicePath));
}

TEST_F(QtServiceTest, ADatabasesTextGoesOnTheClipboardUnderEitherExtension) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const char* name : {"lower.pdb", "UPPER.PDB"}) {
    SCOPED_TRACE(name);
    const QString path = QString::fromStdString(database(name, std::string("Text of ") + name));
    const QDBusMessage reply = call("CopyTextOfDatabases", {QStringList{path}});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Text of ") + QString::fromLatin1(name));
    EXPECT_TRUE(host->clipboard().ownsClipboard());
  }
  clipboard->setText(QStringLiteral("before"));
  for (const char* name : {"notes.txt", "Mixed.Pdb"}) {
    const QDBusMessage reply = call("CopyTextOfDatabases", {QStringList{QString::fromStdString(files + "/" + name)}});
    EXPECT_EQ(reply.errorMessage(), QStringLiteral("Error: Unknown extension."));
  }
  EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
}

// A name that is not UTF-8 cannot travel as a D-Bus string; as a file: URL it
// keeps its bytes, and the file of that name is read, not the one whose name
// has U+FFFD in its place.
TEST_F(QtServiceTest, AFileURLCarriesANameThatIsNotUtf8) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const std::string latin1 = database("caf\xe9.pdb", "Latin-1 name.");
  database("caf\xef\xbf\xbd.pdb", "The other file.");
  const QDBusMessage reply = call("CopyTextOfDatabases", {QStringList{fileUrlOfPath(latin1)}});
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  EXPECT_EQ(clipboard->text(), QStringLiteral("Latin-1 name."));
}

TEST_F(QtServiceTest, TheSelectedTextBecomesADatabaseAndAChosenDatabaseTheClipboardsText) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  EXPECT_EQ(call("ConvertSelectionToVellix").errorMessage(), QStringLiteral("Error: Pasteboard doesn't contain a string."));

  // This platform has no primary selection: the clipboard's text is taken.
  clipboard->setText(QStringLiteral("Selected words.\n"));
  savePanel.answers.push_back(files + "/selected.pdb");
  ASSERT_EQ(call("ConvertSelectionToVellix").type(), QDBusMessage::ReplyMessage);
  clipboard->clear();
  openPanel.answers.push_back({files + "/selected.pdb"});
  ASSERT_EQ(call("OpenDatabaseToClipboard").type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(clipboard->text(), QStringLiteral("Selected words.\n"));
  EXPECT_EQ(openPanel.fileTypesOfRuns.back(), (std::vector<std::string>{"pdb", "PDB"}));
}

TEST_F(QtServiceTest, TheServiceStaysWhileItsTextIsOnTheClipboard) {
  int idles = 0;
  ServiceHost idleHost(service, 1);
  idleHost.onIdle = [&] { ++idles; };
  ASSERT_FALSE(idleHost.copyTextOfDatabases({database("keep.pdb", "Kept.")}));
  ASSERT_TRUE(idleHost.clipboard().ownsClipboard());
  // The idle time passes while the text is on the clipboard.
  auto* idleTimer = idleHost.findChild<QTimer*>(QStringLiteral("idleTimer"));
  ASSERT_NE(idleTimer, nullptr);
  ASSERT_TRUE(waitFor([&] { return !idleTimer->isActive(); }));
  EXPECT_EQ(idles, 0);
  // Another program takes the clipboard: the service may go after a while.
  QGuiApplication::clipboard()->setText(QStringLiteral("someone else's"));
  EXPECT_FALSE(idleHost.clipboard().ownsClipboard());
  EXPECT_TRUE(waitFor([&] { return idles == 1; }));
}

// The service's Save panel asks before it replaces a file, once, about the
// file it will write: the name typed with the required extension added.
TEST(QtSavePanelTest, AsksAboutTheFileThatWillBeWritten) {
  TempConfigHome home;
  const QString folder = QString::fromStdString(home.root());
  std::ofstream(home.root() + "/Vol. 1.pdb") << "older";
  // Answers the modal windows as they open, in order: the panel (types a
  // name and confirms it) or the question (presses a button).
  std::deque<std::function<void(QWidget*)>> script;
  std::vector<QString> questions;
  const auto typeName = [&](const char* name) {
    return [&folder, name](QWidget* modal) {
      auto* panel = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(panel, nullptr);
      panel->setDirectory(folder);
      panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(name));
      static_cast<QDialog*>(panel)->accept();  // as the Save button does
    };
  };
  const auto answer = [&](const char* button) {
    return [&questions, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      questions.push_back(box->informativeText());
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromLatin1(button)) return b->click();
      ADD_FAILURE() << "no button " << button;
    };
  };
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (script.empty()) {
      ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      return;
    }
    auto next = std::move(script.front());
    script.pop_front();
    next(modal);
  });
  driver.start(5);

  const std::string existing = home.root() + "/Vol. 1.pdb";
  const QString question = QStringLiteral("File ") + QString::fromStdString(existing) + QStringLiteral(" already exists.");
  struct Case {
    std::vector<std::function<void(QWidget*)>> steps;
    std::string chosen;
    std::vector<QString> asked;
  };
  const Case cases[] = {
      // A name without the extension: the question is about the file with it.
      {{typeName("Vol. 1"), answer("Replace")}, existing, {question}},
      // The whole name: asked once. Cancel opens the panel again.
      {{typeName("Vol. 1.pdb"), answer("Cancel"), typeName("Vol. 2")}, home.root() + "/Vol. 2.pdb", {question}},
      {{typeName("Vol. 3"), }, home.root() + "/Vol. 3.pdb", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    script.assign(c.steps.begin(), c.steps.end());
    questions.clear();
    QtSavePanel panel;
    EXPECT_EQ(panel.runModal({}, u"untitled.pdb", "pdb"), c.chosen);
    EXPECT_EQ(questions, c.asked);
    EXPECT_TRUE(script.empty());
  }
  EXPECT_EQ(TempConfigHome::readFile(existing), "older");  // the panel writes nothing
}

}  // namespace
}  // namespace vlx::testing
