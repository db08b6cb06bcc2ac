// Writes a picture of every window, panel, sheet and alert of the desktop
// program to the build's screenshots folder, for people to look at (they
// are not compared). Run at a scale factor of 2, the names end in "@2x".
// Not a test of its own: the tests labelled "screenshots" run it (`cmake
// --build build --target screenshots`); it fails only when a window it
// pictures cannot be reached or a picture cannot be written.
#include <QDir>
#include <QFileDialog>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>

#include <optional>

#include "tests/qt/qt_fixture.h"
#include "tests/support/file_size_limit.h"
#include "ui_main_window.h"

namespace vlx::testing {
namespace {

class QtScreenshots : public QtFixture {
 protected:
  static void shoot(QWidget* w, const QString& name) {
    ASSERT_NE(w, nullptr) << name.toStdString();
    QApplication::processEvents();
    const QString dir = QStringLiteral(VELLIX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // Pictures of another language carry its code: main-window-cs@2x.png.
    const QString language = qEnvironmentVariable("LANGUAGE").section(u':', 0, 0);
    QString suffix = language.isEmpty() || language == u"C" ? QString() : u'-' + language;
    if (w->devicePixelRatioF() > 1.5) suffix += QStringLiteral("@2x");
    const QString path = dir + u'/' + name + suffix + QStringLiteral(".png");
    EXPECT_TRUE(w->grab().save(path)) << path.toStdString();
  }
  // Takes a picture of the next modal the program runs on its own (not
  // through the backend), then closes it.
  void shootNextModal(const QString& name) {
    QTimer::singleShot(0, [name] {
      EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; })) << name.toStdString();
      QWidget* modal = QApplication::activeModalWidget();
      shoot(modal, name);
      if (modal) dismiss(modal);
    });
  }
  // A long Czech text, so that the conversion window is seen half-way.
  std::string longCzechText(const std::string& name) {
    std::string story = TempConfigHome::readFile(std::string(VELLIX_TEST_DATA_DIR) + "/story-cp1250.txt");
    std::string text;
    while (text.size() < 400000) text += story;
    return writeFile(name, text);
  }
};

TEST_F(QtScreenshots, WelcomePanelAndMainWindow) {
  answers.push_back([](QWidget* welcome) {
    shoot(welcome, QStringLiteral("welcome-panel"));
    child<QAbstractButton>(welcome, "welcomeCloseButton")->click();
  });
  QtFront& f = launch({});
  // Closed as it opens, the welcome leaves the generic group: one encoding,
  // the locale's UTF-8, for every text.
  const std::string source = writeFile("book.txt", "The \xE2\x80\x9Csample\xE2\x80\x9D story\xE2\x80\xA6\n");
  drop(&f.mainWindow, {q(source)});
  settle();
  shoot(&f.mainWindow, QStringLiteral("main-window"));
  shootNextModal(QStringLiteral("help"));
  f.mainWindow.form().actionHelp->trigger();
  shootNextModal(QStringLiteral("about"));
  f.mainWindow.form().actionAbout->trigger();
  shootNextModal(QStringLiteral("open-panel"));
  f.mainWindow.form().actionOpen->trigger();
}

TEST_F(QtScreenshots, ConversionWindowAndEncodingQuestion) {
  DefaultsDictionary settings = kCzech;
  settings["AskNotSure"] = true;
  settings["AskNotSureValue"] = int64_t{100};
  QtFront& f = launch(settings);
  bool shot = false;
  f.app.onSessionTurn = [&](QWidget* w) {
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("convertProgress"));
    if (!shot && bar->maximum() > 0 && bar->value() > bar->maximum() / 3) {
      shot = true;
      shoot(w, QStringLiteral("conversion-window"));
    }
  };
  answers.push_back([](QWidget* ask) {
    shoot(ask, QStringLiteral("encoding-question"));
    child<QAbstractButton>(ask, "askEncGoButton")->click();
  });
  drop(&f.mainWindow, {q(longCzechText("román.txt"))});
  settle();
  EXPECT_TRUE(shot);
}

TEST_F(QtScreenshots, InformationPanel) {
  QtFront& f = launch(kCzech);
  f.ui.converter.getInfoForFile(copyFixture("story-cp1250.txt", "povídka.txt"));
  settle();
  shoot(window(f.ui.infoWindow), QStringLiteral("info-panel"));
}

TEST_F(QtScreenshots, PreferencesWindowSheetsAndAlerts) {
  QtFront& f = launch(kCzech);
  f.mainWindow.form().actionPreferences->trigger();
  settle();
  QWidget* prefs = window(f.ui.prefsWindow);
  shoot(prefs, QStringLiteral("preferences"));
  // The generic language group, and the sheet for its encoding.
  pickTag(child<QComboBox>(prefs, "langGroupMenu"), 0);
  settle();
  child<QAbstractButton>(prefs, "chooseSourceEncGenTButton")->click();
  ASSERT_TRUE(waitUntil([&] { return window(f.ui.sourceEncGenTSheet)->isVisible(); }));
  shoot(window(f.ui.sourceEncGenTSheet), QStringLiteral("generic-encoding-sheet"));
  shoot(prefs, QStringLiteral("preferences-with-sheet"));
  child<QAbstractButton>(window(f.ui.sourceEncGenTSheet), "saveSourceEncGenTButton")->click();
  settle();
  // Guessing the database encoding needs a language group: an alert sheet.
  answers.push_back([](QWidget* sheet) {
    shoot(sheet, QStringLiteral("alert-sheet-cannot-guess"));
    qobject_cast<QDialog*>(sheet)->accept();
  });
  pickTag(child<QComboBox>(prefs, "sourceEncodingPMenu"), 0);
  settle();
  // Following the Zentra tool, which is not set up: an alert.
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-zentra"));
    press(alert, QStringLiteral("OK"));
  });
  pickTag(child<QComboBox>(prefs, "targetEncodingPMenu"), 0);
  settle();
  // A choice that cannot be stored (every write fails, as on a full disk).
  std::optional<FileSizeLimit> full;
  answers.push_back([&full](QWidget* alert) {
    full.reset();  // the picture itself must be written
    shoot(alert, QStringLiteral("alert-preference-not-saved"));
    press(alert, QStringLiteral("OK"));
  });
  full.emplace();
  child<QAbstractButton>(prefs, "compressButton")->click();
  settle();
  full.reset();
  EXPECT_EQ(modalsShown.size(), 3u);
}

TEST_F(QtScreenshots, Alerts) {
  QtFront& f = launch(kCzech);
  const std::string source = copyFixture("story-cp1250.txt", "kniha.txt");
  drop(&f.mainWindow, {q(source)});
  settle();
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-replace"));
    dismiss(alert);
  });
  drop(&f.mainWindow, {q(source)});
  settle();
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-not-a-database"));
    dismiss(alert);
  });
  drop(&f.mainWindow, {q(writeFile("broken.pdb", std::string(100, 'x')))});
  settle();
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-unsupported-type"));
    dismiss(alert);
  });
  drop(&f.mainWindow, {q(writeFile("notes.xyz", "hello"))});
  settle();
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-lost-characters"));
    dismiss(alert);
  });
  // Russian in UTF-8, into a Central European database.
  drop(&f.mainWindow, {q(writeFile("privet.txt", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, "
                                                 "\xD0\xBC\xD0\xB8\xD1\x80! \xE2\x80\x9Cok\xE2\x80\x9D\n"))});
  settle();
  EXPECT_EQ(modalsShown.size(), 4u);
}

TEST_F(QtScreenshots, NamesThatLookLikeMarkup) {
  DefaultsDictionary settings = kCzech;
  settings["TargetFormat"] = int64_t{1026};  // asks for each file
  QtFront& f = launch(settings);
  const std::string source = copyFixture("story-cp1250.txt", "<b>Notes & a&lt;b.txt");
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-choose-target-format"));
    press(alert, QStringLiteral("Vellix"));
  });
  drop(&f.mainWindow, {q(source)});
  settle();
  shoot(&f.mainWindow, QStringLiteral("main-window-markup-name"));
  f.ui.converter.getInfoForFile(source);
  settle();
  shoot(window(f.ui.infoWindow), QStringLiteral("info-panel-markup-name"));
  answers.push_back([](QWidget* alert) {
    shoot(alert, QStringLiteral("alert-replace-markup-name"));
    dismiss(alert);
  });
  // Into the database written before: the replace question names it.
  pickTag(child<QComboBox>(window(f.ui.infoWindow), "targetFmtMenu"), 1);
  pickTag(child<QComboBox>(window(f.ui.infoWindow), "targetEncMenu"), 17);
  child<QAbstractButton>(window(f.ui.infoWindow), "convertButton")->click();
  settle();
  EXPECT_EQ(modalsShown.size(), 2u);
}

}  // namespace
}  // namespace vlx::testing
