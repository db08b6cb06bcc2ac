// Converter: launch, file intake and the processing of file groups.



#include "app/converter.h"
#include "app/dialogs.h"
#include "app/info_panel.h"
#include "app/output_name.h"
#include "engine/errors.h"
#include "platform/localization.h"
#include "platform/path_utils.h"
#include "prefs/prefs.h"
#include "toolkit/child_process.h"
#include "toolkit/file_name_text.h"
#include "toolkit/system_log.h"
#include <cstring>
#include <unistd.h>

namespace {

// The donation page, opened by donate.
constexpr char kDonationPage[] = "https://vellix.org/donate";

// Asks "Choose target format." with `message`; 1 (database) or 2 (text).
// Both answers write a file, so neither is taken for Escape.
VLXType askTargetFormat(const std::u16string& message) {
  const int answer = vlx::platformBackend().runChoicePanel(vlx::localizedString("Choose target format."), message,
                                                           vlx::localizedString("Vellix"),
                                                           vlx::localizedString("Text File"));
  return answer == 1 ? VLXTypeDatabase : VLXTypeText;
}

// The longest name, in bytes, that the file system of `folder` allows.
size_t longestNameIn(const std::string& folder) {
  const long limit = pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<size_t>(limit) : kMaxNameLength;
}

}  // namespace

Converter::~Converter() = default;

void Converter::applicationWillFinishLaunching() {
  if (infoWin) infoWin->sendDraggedFileTo(this, &Converter::getInfoForFile);
  // The encoding items carry no action and must stay selectable.
  if (targetEncMenu) targetEncMenu->menu().setAutoenablesItems(false);
}

void Converter::applicationDidFinishLaunching() {
  if (fileGroup && prefs->doAutoQuit()) quitAfterFinishingFileGroup = true;
  // The desktop does not know the services of Vellix Service yet.
  if (environment_.desktopServices && !environment_.desktopServices->offersDatabaseToText()) updateServices(nullptr);
  if (prefs->isThisFirstLaunch()) prefs->runWelcomePanel();
}

void Converter::open(vlx::Control*) {
  std::optional<std::vector<std::string>> chosen = environment_.openPanel->runModal(true);
  if (!chosen) return;
  // Handed over from the last to the first: one group, in reversed order.
  for (auto it = chosen->rbegin(); it != chosen->rend(); ++it) applicationOpenFile(*it);
}

bool Converter::applicationOpenFile(const std::string& filename) {
  if (!fileGroup) {
    fileGroup = std::make_unique<std::vector<std::string>>(1, filename);
    fileGroupModifiers = app().currentModifierFlags();
    app().performAfterDelay0([this] { openFileGroup(); });
  } else {
    fileGroup->push_back(filename);
  }
  return true;
}

void Converter::openFileGroup() {
  if (!fileGroup || fileGroup->empty()) {
    fileGroup.reset();
    return;
  }
  if (fileGroupModifiers & vlx::kOptionKeyMask) {
    // The group stays pending while the file is shown: a file handed over
    // during the panel's questions joins it and is dropped with it, rather
    // than starting a group of its own that would be converted.
    const std::string first = fileGroup->front();
    getInfoForFile(first);
    fileGroup.reset();
    return;
  }
  int typeRule = prefs->targetType();
  if (typeRule == 1027)
    typeRule = askTargetFormat(vlx::localizedString("Choose target format for multiple files."));
  // Walk by index: files handed over meanwhile are appended and converted too.
  for (size_t i = 0; i < fileGroup->size(); ++i) {
    const std::string filename = (*fileGroup)[i];
    if (!convertOneOfGroup(filename, typeRule)) ++filesNotConverted;
  }
  fileGroup.reset();
  if (quitAfterFinishingFileGroup) app().terminate();
}

bool Converter::convertOneOfGroup(const std::string& filename, int typeRule) {
  char filename0[kPathBufferSize];
  if (!sourcePath(filename, filename0)) return false;

  VLXType type0 = VLXTypeOfFile(filename);
  if (type0 == VLXTypeUnsupported) {
    if (!openUnsupported(filename)) return false;
    type0 = VLXTypeText;
  }
  VLXType type1;
  switch (typeRule) {
    case 1: type1 = VLXTypeDatabase; break;
    case 2: type1 = VLXTypeText; break;
    case 1024: type1 = type0 == VLXTypeDatabase ? VLXTypeText : VLXTypeDatabase; break;
    case 1025: type1 = type0 == VLXTypeDatabase ? VLXTypeDatabase : VLXTypeText; break;
    case 1026:
      type1 = askTargetFormat(vlx::formatMessage(vlx::localizedString("Choose target format for file %@."),
                                                 {vlx::fileNameText(filename)}));
      break;
    default: type1 = typeRule; break;
  }
  const VLXEnc enc1 = prefs->targetEncForType(type1);
  if (enc1 == 0) {
    prefs->zentraErr();
    return false;
  }
  return convertToTarget(filename0, type0, type1, enc1, filename);
}

bool Converter::sourcePath(const std::string& filename, char (&filename0)[kPathBufferSize]) {
  const std::string standardized = vlx::standardizePath(filename);
  if (standardized.empty() || standardized.size() > kMaxSourcePathLength) {
    vlx::AlertFileScope about(filename);
    VLXErrRunAlertPanel(VLXErrRead);
    return false;
  }
  std::memcpy(filename0, standardized.c_str(), standardized.size() + 1);
  return true;
}

bool Converter::convertToTarget(const char* filename0, VLXType type0, VLXType type1, VLXEnc enc1,
                                const std::string& filename) {
  char filename1[kPathBufferSize];
  std::memcpy(filename1, filename0, std::strlen(filename0) + 1);
  const size_t maxName = longestNameIn(vlx::deletingLastPathComponent(filename0));
  if (!filenameByAppending(filename1, enc1, type1 == VLXTypeDatabase ? "pdb" : "txt", maxName)) {
    vlx::AlertFileScope about(filename);
    VLXErrRunAlertPanel(VLXErrRead);
    return false;
  }
  // The rule shortens a long name to fit; a name that still does not fit
  // could not be created, which no write error should be taken for.
  if (vlx::lastPathComponent(filename1).size() > maxName) {
    vlx::platformBackend().runFileAlertPanel(
        filename, vlx::localizedString("The name of the converted file would be too long."),
        vlx::formatMessage(vlx::localizedString("Names in this folder can have at most %@ bytes."),
                           {vlx::utf8ToUtf16(std::to_string(maxName))}),
        vlx::localizedString("OK"), nullptr, nullptr);
    return false;
  }
  if (access(filename1, F_OK) == 0) {
    const std::u16string cancel = vlx::localizedString("Cancel");
    if (vlx::platformBackend().runAlertPanel(
            vlx::localizedString("Replace existing file?"),
            vlx::formatMessage(vlx::localizedString("File %@ already exists."), {vlx::fileNameText(filename1)}),
            vlx::localizedString("Replace"), &cancel, nullptr) != 1)
      return false;
  }
  if (fromText) fromText->setStringValue(vlx::fileNameText(vlx::lastPathComponent(filename)));
  return convertFile(filename0, type0, filename1, type1, enc1, filename);
}

void Converter::updateServices(vlx::Control*) {
  vlx::systemLog("updating services");
  const std::optional<std::string> executable =
      environment_.desktopServices ? environment_.desktopServices->serviceExecutable() : std::nullopt;
  if (!executable) {
    vlx::systemLog("Missing service executable");
    return;
  }
  // Not waited for; when it cannot be started, the check at the next launch
  // tries again.
  vlx::spawnDetached({*executable, "-u"});
}

void Converter::donate(vlx::Control*) {
  if (!environment_.workspace->openURL(kDonationPage)) app().beep();
}
