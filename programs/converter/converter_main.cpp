// vellix-converter: Vellix Converter on the desktop. Files named on the
// command line form the launch group. One instance runs per session: a second
// start hands its files to the running one over D-Bus and ends at once.
#include <libintl.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "prefs/prefs.h"
#include "programs/message_catalogue.h"
#include "programs/converter/qt_front.h"
#include "programs/converter/qt_single_instance.h"
#include "programs/qt/form_translate.h"
#include "programs/qt/qt_program.h"

namespace {

// The option the desktop's D-Bus activation starts the program with: the
// files then come with the first Open call rather than on the command line.
constexpr char kServiceOption[] = "--gapplication-service";
// How long an activated program waits for that call before it starts empty.
constexpr int kActivationWaitMs = 2000;

void usage(FILE* out) {
  std::fputs(gettext("Usage: vellix-converter [FILE]...\n"
                     "Converts text files to Vellix databases and back, on the desktop.\n"
                     "Files given are converted beside themselves; while the program runs,\n"
                     "starting it again with files hands them to the running program.\n"),
             out);
}

}  // namespace

int main(int argc, char** argv) {
  openMessageCatalogue();
  // Answered before the application object exists, which needs a display.
  if (argc > 1)
    if (std::optional<int> status = vlx::informationOption(QString::fromLocal8Bit(argv[1]), "vellix-converter",
                                                           VELLIX_VERSION_STRING, usage))
      return *status;

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vellix-converter"));
  QApplication::setApplicationVersion(QStringLiteral(VELLIX_VERSION_STRING));
  QApplication::setApplicationDisplayName(vlxTr("Vellix Converter"));
  QApplication::setDesktopFileName(QString::fromLatin1(vlx::kApplicationId));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/vellix/icons/org.vellix.VellixConverter.svg")));
  QApplication::setQuitOnLastWindowClosed(false);
  // The toolkit's own texts (file dialog, standard buttons) in the user's language.
  QTranslator qtTranslator;
  vlx::installToolkitTranslation(qtTranslator);

  bool activated = false;
  QStringList files;
  const QStringList args = QApplication::arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (std::optional<int> status = vlx::informationOption(arg, "vellix-converter", VELLIX_VERSION_STRING, usage)) return *status;
    if (arg == QLatin1String(kServiceOption)) {
      activated = true;
      continue;
    }
    if (arg.startsWith(u'-') && arg != u"-") {
      std::fprintf(stderr, "vellix-converter: %s: %s\n", gettext("unknown option"), arg.toLocal8Bit().constData());
      usage(stderr);
      return 2;
    }
    // The running instance may have another current folder.
    files << QDir::cleanPath(QFileInfo(arg).absoluteFilePath());
  }

  vlx::SingleInstance instance;
  if (instance.start(files) == vlx::SingleInstance::Role::Forwarded) return 0;

  vlx::UserDefaults::setProgramDomainName(vlx::kConverterDomain);
  Prefs prefs;
  prefs.init();
  vlx::QtFront front(prefs);

  bool launched = false;
  auto launch = [&](const QStringList& launchFiles) {
    if (launched) return false;
    launched = true;
    front.launch(launchFiles);
    return true;
  };
  instance.onOpen = [&](const QStringList& paths) {
    if (!launch(paths)) front.openFiles(paths);
  };
  instance.onActivate = [&] {
    if (!launch({})) front.activate();
  };
  instance.onAction = [&](const QString& action) {
    if (action == u"quit") front.quit();
    if (action == u"preferences" && launched) front.showPreferences();
  };
  // Started by D-Bus activation, the program waits for the call that
  // activated it, so that the files it brings are the launch group.
  QTimer::singleShot(activated ? kActivationWaitMs : 0, [&] { launch(files); });
  return qapp.exec();
}
