// Converter: Vellix Converter's application controller. It takes files in and
// groups them, decides each file's target format, encoding and output name,
// converts with the conversion window, and fills the file information panel.
//
// Everything runs on the main thread. Files that arrive together (one event,
// or one launch) form a file group, processed by a call queued on the event
// loop; a file handed over while its group is being processed joins the group
// and is converted in the same pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/output_name.h"
#include "encodings/conversion_table.h"
#include "encodings/enc_guesser.h"
#include "engine/file_type.h"
#include "toolkit/desktop_services.h"
#include "toolkit/widgets.h"

class Dialogs;
class InfoPanel;
class Prefs;

class Converter {
 public:
  // What the controller works with: the application, the workspace, the Open
  // panel and the desktop's services; not owned.
  struct Environment {
    vlx::Application* application = nullptr;
    vlx::Workspace* workspace = nullptr;
    vlx::OpenPanel* openPanel = nullptr;
    // What the desktop knows of Vellix Service; none where there is no
    // desktop to offer its services (launch then checks nothing).
    vlx::DesktopServices* desktopServices = nullptr;
  };
  explicit Converter(Environment environment) : environment_(environment) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter();

  // Outlets, set by whoever builds the interface (not owned).
  vlx::TextField* infoEncText = nullptr;
  vlx::TextField* infoNameText = nullptr;
  vlx::TextField* infoSizeText = nullptr;
  vlx::TextField* infoWhereText = nullptr;
  InfoPanel* infoWin = nullptr;
  vlx::ImageView* infoIcon = nullptr;
  Prefs* prefs = nullptr;
  Dialogs* dialogs = nullptr;
  vlx::Window* convertWin = nullptr;
  vlx::TextField* fromText = nullptr;
  vlx::TextField* toText = nullptr;
  vlx::TextField* fromEncText = nullptr;
  vlx::TextField* toEncText = nullptr;
  vlx::ProgressIndicator* convertProgress = nullptr;
  vlx::PopUpControl* targetEncMenu = nullptr;
  vlx::PopUpControl* targetFmtMenu = nullptr;
  vlx::Button* convertButton = nullptr;

  std::unique_ptr<EncGuesser> guesser;
  std::unique_ptr<ConversionTable> convTable;
  // The file group being gathered or processed; absent when none is pending.
  std::unique_ptr<std::vector<std::string>> fileGroup;
  // The file shown in the information panel, and its type.
  std::unique_ptr<std::string> infoWinFile;
  // The bookmarks of the database shown in the information panel: offset
  // and name.
  std::vector<std::pair<uint32_t, std::u16string>> infoBookmarks;
  VLXType infoWinType = VLXTypeUnsupported;
  uint32_t fileGroupModifiers = 0;
  bool quitAfterFinishingFileGroup = false;

  // Launch.
  void applicationWillFinishLaunching();
  void applicationDidFinishLaunching();
  // File intake.
  void open(vlx::Control* sender);
  bool applicationOpenFile(const std::string& filename);
  void openFileGroup();
  // The information panel.
  void windowWillClose();
  void getInfo(vlx::Control* sender);
  bool getInfoForFile(const std::string& filename);
  void setTargetFmt(vlx::PopUpButton* sender);
  void setTargetEnc(vlx::PopUpButton* sender);
  void convert(vlx::Control* sender);
  // Converts `file0` (type0) into `file1` (type1, encoding enc1); `filename`
  // is the source path as handed over. True when the file was converted or
  // needed no conversion.
  bool convertFile(const char* file0, VLXType type0, char* file1, VLXType type1, VLXEnc enc1,
                   const std::string& filename);
  // Has the desktop learn the services of Vellix Service: starts the service
  // program with the single argument "-u" and goes on at once. Writes
  // "updating services" to the system log, and "Missing service executable"
  // when there is no service program to start.
  void updateServices(vlx::Control* sender);
  // Opens the donation page in the user's browser; beeps when it cannot.
  void donate(vlx::Control* sender);

  // Told of every file written: the source as handed over and the output.
  std::function<void(const std::string&, const std::string&)> onConverted;
  // Files of the processed groups that were not converted: failed, refused
  // or skipped (a front end turns this into its exit status).
  int filesNotConverted = 0;
  // A conversion that cannot write some characters of the text in the target
  // encoding (they become "?") goes ahead without asking. Off: the user is
  // asked, and the default answer keeps the file unconverted.
  bool allowLoss = false;

  // The folder line of the information panel: "Disk:Users:me:" and the like.
  std::u16string folderLine(const std::string& filename);
  // The size line of the information panel for a file of type `type0` and
  // `filesize` bytes whose text has `textsize` bytes; `version` is the record
  // 0 version of a database (1: stored as is). The sizes, like the file size
  // docStrippedASCIILength scales a database's sample by, are 64-bit: in 32
  // bits the compression ratio (filesize x 100) would wrap for files above
  // 42 MB.
  static std::u16string infoSizeLine(VLXType type0, uint16_t version, uint64_t filesize, uint64_t textsize);

 private:
  bool convertOneOfGroup(const std::string& filename, int typeRule);
  // Whether the conversion of `source`, which lost characters (convTable's
  // losses), may be written: the user is asked, told which encodings of the
  // target side hold the whole `text`.
  bool acceptLoss(const std::string& source, VLXType type1, VLXEnc enc1, const std::u16string& text);
  // The standardized `filename` in `filename0`; false (after the alert for a
  // read failure) when it is longer than kMaxSourcePathLength.
  bool sourcePath(const std::string& filename, char (&filename0)[kPathBufferSize]);
  // Names the output of `filename0` for type1 and enc1, asks before it
  // replaces a file, and converts.
  bool convertToTarget(const char* filename0, VLXType type0, VLXType type1, VLXEnc enc1,
                       const std::string& filename);
  // Fills the target controls of the information panel for `type1`.
  void fillTargetEncMenu(VLXType type1);
  vlx::Application& app() { return *environment_.application; }

  Environment environment_;
};
