// vellix-service: Vellix Service, the conversions offered to other programs.
//
//   vellix-service                 serve org.vellix.VellixService on the session bus
//                                  (how the bus starts it)
//   vellix-service -u              install or refresh the desktop integration, exit
//   vellix-service --copy-text [--] FILE... a database's text onto the clipboard
//   vellix-service --selection-to-pdb       the selected text into a new database
//   vellix-service --open-to-clipboard      a chosen database's text onto the clipboard
//
// The three actions hand their request to the running service (the bus starts
// one when none runs), which keeps the clipboard's text for others to paste;
// without a session bus the program serves the request itself and stays as
// long as its text is on the clipboard.
#include <libintl.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "programs/message_catalogue.h"
#include "programs/qt/qt_file_names.h"
#include "programs/qt/qt_open_panel.h"
#include "programs/qt/qt_program.h"
#include "programs/service/qt_service_host.h"
#include "service/registration.h"
#include "service/vlx_service.h"
#include "toolkit/desktop_workspace.h"

namespace {

// Seconds without a request after which the service quits.
constexpr int kDefaultIdleSeconds = 120;

void usage(FILE* out) {
  std::fputs(gettext("Usage: vellix-service [OPTION]\n"
                     "Offers the conversions of Vellix to other programs.\n"
                     "\n"
                     "Without an option it serves org.vellix.VellixService on the session bus\n"
                     "(the bus starts it when a program asks for a service).\n"
                     "  --copy-text [--] FILE...  put the text of Vellix databases on the clipboard\n"
                     "                        (after --, every argument is a file)\n"
                     "  --selection-to-pdb    save the selected text as a new Vellix database\n"
                     "  --open-to-clipboard   choose a Vellix database and put its text on the clipboard\n"
                     "  --idle-timeout SECS   quit after SECS seconds without requests (default 120;\n"
                     "                        never while its text is still on the clipboard)\n"
                     "  -u                    install or refresh the services for this user, then exit\n"
                     "  --help, --version\n"),
             out);
}

// The running program's own file, for the desktop files that start it again.
std::string selfExecutable() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<size_t>(n));
}

// Tells the user of a failed action: on standard error, and as a desktop
// notification where the desktop shows them (a file manager's action has no
// terminal).
void reportFailure(const QString& text) {
  std::fprintf(stderr, "vellix-service: %s\n", text.toLocal8Bit().constData());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  notify << QStringLiteral("Vellix Service") << 0u << QStringLiteral("org.vellix.VellixConverter")
         << QString::fromStdU16String(vlx::localizedString("Vellix Service")) << text << QStringList{}
         << QVariantMap{} << -1;
  bus.call(notify, QDBus::Block, 2000);
}

enum class Action { Serve, CopyText, SelectionToPdb, OpenToClipboard };

}  // namespace

int main(int argc, char** argv) {
  openMessageCatalogue();
  // Exactly "-u": the registration, and nothing else.
  if (argc == 2 && std::strcmp(argv[1], "-u") == 0) return vlx::updateDynamicServices(selfExecutable());
  // Answered before the application object exists, which needs a display.
  if (argc > 1)
    if (std::optional<int> status =
            vlx::informationOption(QString::fromLocal8Bit(argv[1]), "vellix-service", VELLIX_VERSION_STRING, usage))
      return *status;

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vellix-service"));
  QApplication::setApplicationVersion(QStringLiteral(VELLIX_VERSION_STRING));
  QApplication::setApplicationDisplayName(QString::fromStdU16String(vlx::localizedString("Vellix Service")));
  QApplication::setDesktopFileName(QStringLiteral("org.vellix.VellixService"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.vellix.VellixConverter")));
  QApplication::setQuitOnLastWindowClosed(false);
  QTranslator qtTranslator;
  vlx::installToolkitTranslation(qtTranslator);

  Action action = Action::Serve;
  std::vector<std::string> files;
  int idleSeconds = kDefaultIdleSeconds;
  // The arguments as bytes (QApplication has taken its own options out of
  // argv): a file's name need not be UTF-8, and decoded to text it could
  // name another file.
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const QString& arg = args[i];
    // The end of the options; only --copy-text takes files.
    if (options && arg == u"--") {
      options = false;
      continue;
    }
    if (!options) {
      std::fprintf(stderr, "vellix-service: %s: %s\n", gettext("ignoring argument"), argv[i]);
      continue;
    }
    if (std::optional<int> status = vlx::informationOption(arg, "vellix-service", VELLIX_VERSION_STRING, usage)) return *status;
    if (arg == u"--copy-text") {
      action = Action::CopyText;
      // The service may run in another folder: absolute paths. Every
      // argument after --copy-text is a file (but a first "--").
      for (++i; i < argc; ++i) {
        if (options && args[i] == u"--") {
          options = false;
          continue;
        }
        files.push_back(vlx::absoluteCleanPath(argv[i]));
      }
    } else if (arg == u"--selection-to-pdb") {
      action = Action::SelectionToPdb;
    } else if (arg == u"--open-to-clipboard") {
      action = Action::OpenToClipboard;
    } else if (arg == u"--idle-timeout" && i + 1 < args.size()) {
      bool ok = false;
      idleSeconds = args[++i].toInt(&ok);
      if (!ok || idleSeconds < 0) {
        std::fprintf(stderr, "vellix-service: %s\n", gettext("--idle-timeout takes a number of seconds"));
        return 2;
      }
    } else {
      // Anything else ("-u" with more after it, "-ux", ...) leaves the
      // program a services provider, as when the desktop starts it.
      std::fprintf(stderr, "vellix-service: %s: %s\n", gettext("ignoring argument"), argv[i]);
    }
  }
  if (action == Action::CopyText && files.empty()) {
    std::fprintf(stderr, "vellix-service: %s\n", gettext("--copy-text needs the files to copy"));
    return 2;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  // An action goes to the running service (started by the bus when needed),
  // which keeps the clipboard afterwards.
  if (action != Action::Serve && bus.isConnected()) {
    const char* method = action == Action::CopyText         ? "CopyTextOfDatabases"
                         : action == Action::SelectionToPdb ? "ConvertSelectionToVellix"
                                                            : "OpenDatabaseToClipboard";
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(vlx::kServiceName),
                                                       QString::fromLatin1(vlx::kServicePath),
                                                       QString::fromLatin1(vlx::kServiceInterface),
                                                       QString::fromLatin1(method));
    // The files as file: URLs, which keep every byte of their names.
    if (action == Action::CopyText) {
      QStringList urls;
      for (const std::string& file : files) urls << vlx::fileUrlOfPath(file);
      call << urls;
    }
    // The user may take their time in a Save or Open panel.
    const QDBusMessage reply = bus.call(call, QDBus::Block, INT_MAX);
    if (reply.type() == QDBusMessage::ReplyMessage) return 0;
    // The service's own refusal, or a bus that failed to reach it.
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
      reportFailure(reply.errorMessage());
      return 1;
    }
    // No service the bus can start: this program serves.
  }

  vlx::UserDefaults::setProgramDomainName(vlx::kServiceDomain);
  vlx::QtSavePanel savePanel;
  vlx::QtOpenPanel openPanel(nullptr);
  vlx::DesktopWorkspace workspace;
  std::unique_ptr<vlx::ServiceHost> host;
  bool registered = false;
  VLXService service({&savePanel, &openPanel, &workspace, {},
                      [&](VLXService*) { registered = host->registerOn(bus); }});
  host = std::make_unique<vlx::ServiceHost>(service, idleSeconds);
  service.applicationDidFinishLaunching();

  // The session's bus gone, the session is over: so is the service, even
  // with its text on the clipboard.
  if (registered)
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &qapp, SLOT(quit()));

  if (action == Action::Serve) {
    if (!registered) {
      std::fprintf(stderr, "vellix-service: %s\n",
                   bus.isConnected() ? gettext("another Vellix Service already serves this session")
                                     : gettext("no session bus to serve on"));
      return 1;
    }
    return qapp.exec();
  }

  std::optional<QString> error = action == Action::CopyText         ? host->copyTextOfDatabases(files)
                                 : action == Action::SelectionToPdb ? host->convertSelectionToVellix()
                                                                    : host->openDatabaseToClipboard();
  if (error) {
    reportFailure(*error);
    return 1;
  }
  // Stay while the text is on the clipboard (or while serving the bus).
  if (!host->clipboard().ownsClipboard() && !registered) return 0;
  return qapp.exec();
}
