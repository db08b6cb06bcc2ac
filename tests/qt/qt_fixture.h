// Test fixture: the desktop front end with its real widgets, settings and
// files in fresh temporary folders, and a script of answers for the modal
// windows and alerts it shows.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "prefs/prefs.h"
#include "programs/converter/qt_front.h"
#include "tests/support/temp_config_home.h"

namespace vlx::testing {

// Settings of a Czech reader past the welcome panel: Central European group,
// databases in Win-CE, the other format chosen, no question about guesses.
inline const DefaultsDictionary kCzech = {{"VersionID", int64_t{19}},
                                          {"LanguageGroup", int64_t{1}},
                                          {"TargetVellixEncoding", int64_t{17}},
                                          {"TargetFormat", int64_t{1024}},
                                          {"AskNotSure", false}};

class QtFixture : public ::testing::Test {
 protected:
  QtFixture() {
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }
  ~QtFixture() override {
    front.reset();
    QApplication::processEvents();
  }

  // Starts the program with `settings` stored and `launchFiles` handed over
  // at launch, and lets it settle.
  QtFront& launch(const DefaultsDictionary& settings = {{"VersionID", int64_t{19}}},
                  const QStringList& launchFiles = {}) {
    if (!settings.empty()) {
      EXPECT_TRUE(other.setPersistentDomain(settings, kConverterDomain));
    }
    defaults = std::make_unique<UserDefaults>(kConverterDomain);
    prefs = std::make_unique<Prefs>(*defaults);
    prefs->init();
    front = std::make_unique<QtFront>(*prefs);
    front->app.onModalShown = [this](QWidget* modal) { answer(modal); };
    front->launch(launchFiles);
    settle();
    return *front;
  }

  // How long a wait for a condition may take before the test fails: long
  // enough for a loaded machine, never needed in full by a passing test.
  static constexpr int kWaitLimitMs = 60000;

  // Handles events until `condition` holds; whether it came to hold.
  [[nodiscard]] static bool waitUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kWaitLimitMs);
  }

  // Lets the program finish what it was handed: handles the events waiting,
  // then more until no file group is left to convert and no modal window or
  // sheet is open (the script of answers closes those).
  void settle() {
    QApplication::processEvents();
    EXPECT_TRUE(waitUntil([this] {
      return (!front || !front->ui.converter.fileGroup) && QApplication::activeModalWidget() == nullptr;
    })) << "the program did not settle";
  }

  // Answers the next modal window or alert; each handler gets the window.
  std::deque<std::function<void(QWidget*)>> answers;
  // Object names (and texts, for message boxes) of every modal shown.
  std::vector<QString> modalsShown;

  void answer(QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    modalsShown.push_back(box ? box->text() : modal->objectName());
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected modal window: " << modalsShown.back().toStdString();
      dismiss(modal);
      return;
    }
    auto handler = std::move(answers.front());
    answers.pop_front();
    handler(modal);
  }
  // Closes a modal the way Escape does.
  static void dismiss(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  }
  // Presses the button titled `title` of a message box.
  static void press(QWidget* modal, const QString& title) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == title) return b->click();
    ADD_FAILURE() << "no button " << title.toStdString();
  }

  // Drops `paths` on `target` as a file manager does; whether it took them.
  static bool drop(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted();
  }

  template <class W = QWidget>
  static W* child(QWidget* root, const char* name) {
    W* w = root->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The user picks the item tagged `tag` in a pop-up.
  static void pickTag(QComboBox* box, int tag) {
    const int index = box->findData(tag);
    ASSERT_GE(index, 0) << "no item tagged " << tag;
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  static QString text(QWidget* root, const char* name) { return child<QLabel>(root, name)->text(); }
  static std::vector<int> tags(QComboBox* box) {
    std::vector<int> t;
    for (int i = 0; i < box->count(); ++i) t.push_back(box->itemData(i).toInt());
    return t;
  }

  QWidget* window(Window* w) { return qtWidget(*w); }

  std::string copyFixture(const std::string& name, const std::string& as) {
    const std::string path = files + "/" + as;
    std::filesystem::copy_file(std::string(VELLIX_TEST_DATA_DIR) + "/" + name, path);
    return path;
  }
  std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = files + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
  int64_t stored(const std::string& key) { return other.integerForKey(key); }

  TempConfigHome home;
  UserDefaults other{kConverterDomain};  // another process's view of the settings
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<Prefs> prefs;
  std::unique_ptr<QtFront> front;
  std::string files;
};

inline QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace vlx::testing
