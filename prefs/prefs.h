// Prefs: Vellix Converter's preference store. At start-up (init) it detects the
// first launch, migrates settings written by older versions, registers the
// default values and stamps the settings version; afterwards its accessors read
// the user-defaults store afresh at every call, so a change made in the
// preferences window takes effect at the next read.
//
// The same class grows into the preferences window's controller: its values
// mirror the window while it is open, and their old copy holds the values as
// they were when the window was opened (for Revert).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "encodings/lang_groups.h"
#include "encodings/registry.h"
#include "engine/file_type.h"
#include "platform/user_defaults.h"
#include "toolkit/widgets.h"

// The twelve values of the preference store that the preferences window shows.
struct PrefsValues {
  VLXEnc sourceEncodingT = 0;
  VLXEnc sourceEncodingP = 0;
  VLXLangGroup langGroup = 0;
  VLXEnc targetEncodingT = 0;
  VLXEnc targetEncodingP = 0;
  int targetFormat = 0;
  bool askNotSure = false;
  int askNotSureValue = 0;
  bool openInHSM = false;
  bool compress = false;
  bool compressSmallest = false;
  bool autoQuit = false;
  VLXEnc sourceEncodingGenT = 0;
  std::string bookmarkPattern;
};

// The encodings the preferences window offers for one encoding setting: those
// of one side (computer or handheld), with Plain ASCII or without. Its pop-ups
// add, from their layout, the item of tag 0 the setting gives a meaning to
// (guess, or follow the Zentra tool).
struct EncodingChoices {
  VLXPlatform platform;
  bool includeASCII;
};
// The choices for the encoding setting `key` ("SourceTextEncoding",
// "SourceVellixEncoding", "TargetTextEncoding", "TargetVellixEncoding",
// "SourceTextGenericEncoding"); nothing for any other key. The written
// databases' encodings leave out Plain ASCII, the written text files' take it.
std::optional<EncodingChoices> encodingChoicesForKey(std::string_view key);
// Whether the preferences window offers the encoding `enc` (other than 0) for
// the setting `key`: it is one of the choices and available on this machine.
bool offersEncoding(std::string_view key, VLXEnc enc);

class Prefs {
 public:
  // A store on the program's standard defaults object. When the program has
  // not named its domain yet, it becomes Vellix Converter's (vlx::kConverterDomain).
  Prefs();
  // A store bound to `defaults`, whose domain is the application's own. Call
  // init() before anything else.
  explicit Prefs(vlx::UserDefaults& defaults);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  virtual ~Prefs() = default;

  // The start-up steps: built-in defaults, first-launch detection, migration
  // from the 1.5 settings, the keys written at every start, the registered
  // defaults, the Vellix source fix-up for the generic group and the version
  // stamp. Returns true.
  bool init();

  // Type 2 (text): "SourceTextEncoding"; any other type: "SourceVellixEncoding".
  // 0 means: guess the encoding.
  VLXEnc sourceEncForType(VLXType type) const;
  // "SourceTextGenericEncoding".
  VLXEnc sourceEncGenForTypeTXT() const;
  // "LanguageGroup" when not 0; for the generic group 0, 256 + the generic text
  // encoding (a group of that single encoding).
  VLXLangGroup langGroup() const;
  // Type 2: "TargetTextEncoding"; any other type: "TargetVellixEncoding" when
  // not 0, else the Zentra tool's encoding, 0 when that cannot be found.
  VLXEnc targetEncForType(VLXType type) const;
  // "TargetFormat": 1 database, 2 text, 1024 the other format, 1025 the same
  // format, 1026 ask for each file, 1027 ask once for a group.
  int targetType() const;
  // 0 when "AskNotSure" is NO (never ask); else "AskNotSureValue" + 1, so a
  // guess whose probability equals the threshold counts as unsure.
  int askNotSureValue() const;
  // "OpenInHSM", "Compress", "AutoQuit" read as integers, non-zero meaning YES.
  bool doOpenInHSM() const;
  bool doCompress() const;
  // "CompressSmallest" likewise: compressed records in the fewest bytes (it
  // matters only with "Compress").
  bool doCompressSmallest() const;
  // "BookmarkPattern": the pattern of a text file's lines that become
  // bookmarks; empty for none.
  std::string bookmarkPattern() const;
  bool doAutoQuit() const;
  // Whether no preferences domain existed when init() ran.
  bool isThisFirstLaunch() const { return isThisFirstLaunch_; }

  vlx::UserDefaults& defaults() const { return defaults_; }

  // --- The preferences window, its sheet and the welcome panel ---
  // The application object that runs sheets and modal windows; not owned.
  vlx::Application* application = nullptr;

  // Outlets, set by whoever builds the interface (not owned).
  vlx::Window* prefsWin = nullptr;
  vlx::Button* revertButton = nullptr;
  vlx::PopUpControl* sourceEncodingTMenu = nullptr;
  vlx::PopUpControl* sourceEncodingPMenu = nullptr;
  vlx::PopUpControl* langGroupMenu = nullptr;
  vlx::PopUpControl* targetEncodingTMenu = nullptr;
  vlx::PopUpControl* targetEncodingPMenu = nullptr;
  vlx::PopUpControl* targetFormatMenu = nullptr;
  vlx::TextField* zentraEncodingField = nullptr;
  vlx::CheckBox* askButton = nullptr;
  vlx::CheckBox* openInHSMButton = nullptr;
  vlx::CheckBox* compressButton = nullptr;
  vlx::CheckBox* compressSmallestButton = nullptr;
  vlx::TextField* bookmarkPatternField = nullptr;
  vlx::ComboBox* askCombo = nullptr;
  vlx::CheckBox* autoQuitButton = nullptr;
  vlx::Button* chooseSourceEncGenTButton = nullptr;
  vlx::Window* sourceEncGenTWin = nullptr;
  vlx::PopUpControl* sourceEncodingGenTMenu = nullptr;
  vlx::Button* saveSourceEncGenTButton = nullptr;
  vlx::Button* chooseSourceEncGenTWelcomeButton = nullptr;
  vlx::PopUpControl* sourceEncodingGenTWelcomeMenu = nullptr;
  vlx::Window* welcomeWin = nullptr;

  // Opens the window, reading every setting afresh unless it is already shown.
  void showWin(vlx::Control* sender);
  // Restores and stores the values the window had when it was opened.
  void revert(vlx::Control* sender);
  void setAskNotSure(vlx::CheckBox* sender);
  void setAskNotSureValue(vlx::ComboBox* sender);
  void setSourceEncT(vlx::PopUpControl* sender);
  void setSourceEncP(vlx::PopUpControl* sender);
  void setLangGroup(vlx::PopUpControl* sender);
  void setTargetEncT(vlx::PopUpControl* sender);
  void setTargetEncP(vlx::PopUpControl* sender);
  void setTargetFmt(vlx::PopUpControl* sender);
  void setOpenInHSM(vlx::CheckBox* sender);
  void setCompress(vlx::CheckBox* sender);
  void setCompressSmallest(vlx::CheckBox* sender);
  // Stores the pattern of the lines of text files that become bookmarks
  // ("BookmarkPattern"); an empty field removes it.
  void setBookmarkPattern(vlx::TextField* sender);
  void setAutoQuit(vlx::CheckBox* sender);
  // The generic text encoding sheet, on the window of `sender`.
  void chooseSourceEncGenT(vlx::Control* sender);
  void saveSourceEncGenT(vlx::Control* sender);
  void setSourceEncGenT(vlx::PopUpControl* sender);
  // The first-launch welcome panel, run modally.
  void runWelcomePanel();
  void stopWelcomePanel(vlx::Control* sender);
  // The alert that the Zentra tool's setting cannot be found, then the window.
  void zentraErr();
  void updateZentraEncodingField();
  void updateZentraEncodingField(VLXEnc enc);
  void updateAskNotSureEnabled();
  // "Smallest databases" can be chosen only while "Compress databases" is on.
  void updateCompressSmallestEnabled();
  void alertCantGuessPalmIfLangGroupGenericAttachedTo(vlx::Window* window);
  // Clamps *value to 0...100 and shows it as "75 %".
  void setPercentValueForCombo(int* value, vlx::ComboBox* combo);

  // The twelve values: the defaults being computed during init(), and the
  // window's values while it is open. The accessors never read them.
  PrefsValues values;
  // The values as they were when the window was last opened (for Revert).
  PrefsValues valuesOld;

  // Set when the preferences window's encoding menus have been filled.
  bool isWindowInited = false;

  // Told when a choice made in the preferences window, its sheet or the
  // welcome panel could not be stored (a full disk, a read-only file system),
  // with the alert's title and message; the change is then lost and the
  // window shows the stored values again. Unset, an alert tells the user.
  std::function<void(const std::u16string& title, const std::u16string& message)> storeFailureHandler;

 private:
  // Holds back the report of a failed store until the outermost action that
  // stores several settings has ended, so that one choice gives one alert.
  class StoreScope {
   public:
    explicit StoreScope(Prefs& prefs) : prefs_(prefs) { ++prefs_.storeDepth_; }
    ~StoreScope() {
      if (--prefs_.storeDepth_ == 0) prefs_.reportStoreFailure();
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

   private:
    Prefs& prefs_;
  };
  // The window's writes: each notes a failure (with errno) for the report.
  void storeInteger(int64_t value, const char* key);
  void storeBool(bool value, const char* key);
  void noteStored(bool stored);
  void reportStoreFailure();

  void readWindowValues();
  void showValues();
  void storeAllValues();
  void storeBookmarkPattern();
  // Stores a check box's state in `field` and under `key`; Revert can undo it.
  void storeCheckBox(vlx::CheckBox* sender, bool& field, const char* key);
  void setBuiltInDefaults();
  void migrateFromV15();
  void writeStartKeys();
  void registerStartDefaults();

  vlx::UserDefaults& defaults_;
  bool isThisFirstLaunch_ = false;
  int storeDepth_ = 0;
  // errno of the first store that failed since the last report; 0 for none.
  int storeError_ = 0;
};
