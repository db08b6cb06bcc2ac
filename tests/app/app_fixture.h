// Test fixture: the converter's whole interface on the headless front end,
// with settings and files in fresh temporary folders.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/main_interface.h"
#include "encodings/zentra.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "tests/support/headless_backend.h"
#include "tests/support/temp_config_home.h"

namespace vlx::testing {

class AppFixture : public ::testing::Test {
 protected:
  AppFixture() {
    setPlatformBackend(&backend);
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }
  ~AppFixture() override { setPlatformBackend(nullptr); }

  // Starts the converter: preference store, interface, launch notifications
  // around the files handed over at launch. `settings` are stored first.
  MainInterface& launch(const DefaultsDictionary& settings = {{"VersionID", int64_t{19}}},
                        const std::vector<std::string>& launchFiles = {}) {
    if (!settings.empty()) {
      EXPECT_TRUE(other.setPersistentDomain(settings, kConverterDomain));
    }
    defaults = std::make_unique<UserDefaults>(kConverterDomain);
    prefs = std::make_unique<Prefs>(*defaults);
    prefs->init();
    ui = std::make_unique<MainInterface>(factory, Converter::Environment{&backend, &workspace, &openPanel, desktopServices}, *prefs);
    ui->converter.applicationWillFinishLaunching();
    for (const std::string& f : launchFiles) ui->converter.applicationOpenFile(f);
    ui->converter.applicationDidFinishLaunching();
    return *ui;
  }
  Converter& converter() { return ui->converter; }

  void set(const std::string& key, const DefaultsValue& value) { ASSERT_TRUE(other.setObject(value, key)); }
  int64_t stored(const std::string& key) { return other.integerForKey(key); }
  void setZentra(VLXEnc enc) {
    ASSERT_TRUE(other.setPersistentDomain({{"Encoding", int64_t{enc}}}, zentra::kCurrentDomain));
  }

  std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = files + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string readFile(const std::string& path) { return TempConfigHome::readFile(path); }
  static bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
  }
  static std::string fixture(const std::string& name) { return std::string(VELLIX_TEST_DATA_DIR) + "/" + name; }
  std::string copyFixture(const std::string& name, const std::string& as) { return writeFile(as, readFile(fixture(name))); }
  // Names of the files in the test's folder, sorted.
  std::vector<std::string> folderListing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(files)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::u16string> alertTitles() const {
    std::vector<std::u16string> titles;
    for (const auto& a : backend.alerts) titles.push_back(a.title);
    return titles;
  }

  TempConfigHome home;
  UserDefaults other{kConverterDomain};  // another process's view of the settings
  HeadlessBackend backend;
  HeadlessWorkspace workspace;
  HeadlessOpenPanel openPanel;
  // What launch asks of the desktop's services; none by default.
  DesktopServices* desktopServices = nullptr;
  MemoryWidgetFactory factory;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<MainInterface> ui;
  std::string files;
};

// The user picks the item tagged `tag` of `button` (the first one that can be
// chosen), which sends the pop-up's action; false when there is none.
inline bool pickTag(MemoryPopUpButton& button, int32_t tag) {
  const Menu& menu = button.menu();
  for (int i = 0; i < menu.numberOfItems(); ++i) {
    if (menu.itemAtIndex(i).tag == tag && menu.isItemSelectable(i)) {
      button.selectItemAtIndex(i);
      button.sendAction();
      return true;
    }
  }
  return false;
}

// The in-memory control behind an outlet.
inline MemoryPopUpButton& inMemory(PopUpControl* p) { return *static_cast<MemoryPopUpButton*>(p); }
inline MemoryProgressIndicator& inMemory(ProgressIndicator* p) { return *static_cast<MemoryProgressIndicator*>(p); }

}  // namespace vlx::testing
