// vellix-converter: Vellix Converter on the desktop. Files named on the
// command line form the launch group. One instance runs per session: a second
// start hands its files to the running one over D-Bus and ends at once.
#include <libintl.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "prefs/prefs.h"
#include "programs/message_catalogue.h"
#include "programs/converter/qt_front.h"
#include "programs/converter/qt_single_instance.h"
#include "programs/qt/form_translate.h"
#include "programs/qt/qt_file_names.h"
#include "programs/qt/qt_program.h"

namespace {

// The option the desktop's D-Bus activation starts the program with: the
// files then come with the first Open call rather than on the command line.
constexpr char kServiceOption[] = "--gapplication-service";
// How long an activated program waits for that call before it starts empty.
constexpr int kActivationWaitMs = 2000;

void usage(FILE* out) {
  std::fputs(gettext("Usage: vellix-converter [--] [FILE]...\n"
                     "Converts text files to Vellix databases and back, on the desktop.\n"
                     "Files given are converted beside themselves; while the program runs,\n"
                     "starting it again with files hands them to the running program.\n"
                     "After --, every argument is a file, even one that starts with -.\n"),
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
  std::vector<std::string> files;
  // The arguments as bytes (QApplication has taken its own options out of
  // argv): a file's name need not be UTF-8, and decoded to text it could
  // name another file.
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options) {
      if (std::optional<int> status = vlx::informationOption(QString::fromLocal8Bit(argv[i]), "vellix-converter",
                                                             VELLIX_VERSION_STRING, usage))
        return *status;
      if (arg == kServiceOption) {
        activated = true;
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        std::fprintf(stderr, "vellix-converter: %s: %s\n", gettext("unknown option"), arg.c_str());
        usage(stderr);
        return 2;
      }
    }
    // The running instance may have another current folder.
    files.push_back(vlx::absoluteCleanPath(arg));
  }

  vlx::SingleInstance instance;
  if (instance.start(files) == vlx::SingleInstance::Role::Forwarded) return 0;

  vlx::UserDefaults::setProgramDomainName(vlx::kConverterDomain);
  Prefs prefs;
  prefs.init();
  vlx::QtFront front(prefs);

  bool launched = false;
  auto launch = [&](const std::vector<std::string>& launchFiles) {
    if (launched) return false;
    launched = true;
    front.launch(launchFiles);
    return true;
  };
  instance.onOpen = [&](const std::vector<std::string>& paths) {
    if (!launch(paths)) front.openFiles(paths);
  };
  instance.onActivate = [&] {
    if (!launch(std::vector<std::string>())) front.activate();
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
