// vellix: Vellix Converter in a terminal. The files named on the command line
// arrive as one file group, as files handed to the desktop program at launch,
// and go through the same controller; the program ends when the group is done.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/main_interface.h"
#include "app/messages.h"
#include "platform/localization.h"
#include "platform/version.h"
#include "prefs/domain.h"
#include "programs/message_catalogue.h"
#include "programs/vellix/cli_options.h"
#include "programs/vellix/terminal_backend.h"
#include "programs/vellix/terminal_front.h"
#include "toolkit/desktop_workspace.h"
#include "toolkit/file_name_text.h"
#include "toolkit/memory_widgets.h"

namespace {

// The terminal has no Open panel; nothing is ever chosen in it.
class NoOpenPanel : public vlx::OpenPanel {
 public:
  std::optional<std::vector<std::string>> runModal(bool) override { return std::nullopt; }
};

// Files come from the desktop with absolute paths; a relative path from the
// command line is taken from the current folder, without resolving links.
std::string absolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '~') return path;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

}  // namespace

int main(int argc, char** argv) {
  openMessageCatalogue();

  std::string error;
  std::optional<CliOptions> options = parseCommandLine(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "vellix: %s\n%s\n", error.c_str(), localizedText("Try 'vellix --help' for more information.").c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    // The program's version, and that of the library it runs with.
    std::printf("vellix %s\nlibvellix %s\n", VELLIX_VERSION_STRING, VLXVersionString());
    return 0;
  }
  // Lists for scripts and shell completion: no settings are read or written.
  if (options->encodingNames != 0) {
    TerminalFront::printEncodingNames(stdout, options->encodingNames);
    return 0;
  }
  if (options->fileExtensions) {
    TerminalFront::printFileExtensions(stdout);
    return 0;
  }
  const bool nothingToDo = options->files.empty() && !options->infoFile && !options->listEncodings &&
                           !options->showPreferences && options->sets.empty();
  if (nothingToDo || (options->infoFile && !options->files.empty())) {
    std::fprintf(stderr, "vellix: %s\n%s\n",
                 (nothingToDo ? localizedText("no file given") : localizedText("--info takes one file and converts nothing")).c_str(),
                 localizedText("Try 'vellix --help' for more information.").c_str());
    return 2;
  }

  vlx::UserDefaults::setProgramDomainName(vlx::kConverterDomain);
  Prefs prefs;
  prefs.init();
  // One-run overrides, set after the start-up steps so that they never reach
  // the stored settings.
  vlx::UserDefaults::standardUserDefaults().setArgumentDomain(options->overrides);

  vlx::TerminalBackend::Options termOptions;
  termOptions.interactive = isatty(STDIN_FILENO) && !options->yes;
  termOptions.replace = options->replace;
  termOptions.showProgress = isatty(STDERR_FILENO);
  vlx::TerminalBackend terminal(termOptions);
  vlx::setPlatformBackend(&terminal);
  vlx::DesktopWorkspace workspace;
  NoOpenPanel openPanel;
  vlx::MemoryWidgetFactory widgets;
  // No desktop services: a terminal has no services menu to register with,
  // so launch never writes into the user's data folder.
  MainInterface ui(widgets, Converter::Environment{&terminal, &workspace, &openPanel, nullptr}, prefs);
  TerminalFront front(ui, terminal);
  ui.converter.allowLoss = options->allowLoss;
  ui.converter.onConverted = [&terminal](const std::string& source, const std::string& output) {
    terminal.say(vlx::formatMessage(vlx::localizedString("Converted %@ to %@"),
                                    {vlx::fileNameText(source), vlx::fileNameText(output)}));
  };

  if (options->listEncodings) {
    TerminalFront::printEncodingMenus(stdout);
    if (prefs.isThisFirstLaunch()) prefs.defaults().removePersistentDomainForName(vlx::kConverterDomain);
    return 0;
  }
  if (!options->sets.empty() || options->showPreferences) {
    int status = 0;
    for (const auto& [key, value] : options->sets) {
      const int result = front.setPreference(key, value, error);
      if (result != 0) {
        std::fprintf(stderr, "vellix: %s=%s: %s\n", key.c_str(), value.c_str(),
                     result == 1 && error.empty() ? localizedText("not changed").c_str() : error.c_str());
        status = std::max(status, result);
        error.clear();
      }
    }
    if (options->showPreferences) front.printPreferences(stdout);
    // Only looking at the settings leaves a first launch's welcome due.
    if (options->sets.empty() && prefs.isThisFirstLaunch())
      prefs.defaults().removePersistentDomainForName(vlx::kConverterDomain);
    return status;
  }

  Converter& converter = ui.converter;
  converter.applicationWillFinishLaunching();
  if (options->infoFile) {
    terminal.modifierFlags = vlx::kOptionKeyMask;
    converter.applicationOpenFile(absolutePath(*options->infoFile));
  } else {
    for (const std::string& file : options->files) converter.applicationOpenFile(absolutePath(file));
  }
  // The welcome panel needs someone to answer it; without a terminal it
  // stays due for the next run.
  const bool welcomeDue = prefs.isThisFirstLaunch() && !termOptions.interactive;
  if (welcomeDue) terminal.setWindowHandler(ui.welcomeWindow, [&](vlx::Window&) { prefs.stopWelcomePanel(nullptr); });
  converter.applicationDidFinishLaunching();
  terminal.run();
  if (welcomeDue) prefs.defaults().removePersistentDomainForName(vlx::kConverterDomain);

  if (options->infoFile) return front.printInfo(stdout) ? 0 : 1;
  return converter.filesNotConverted == 0 ? 0 : 1;
}
