// The encoding question and the welcome panel as a person answers them.
#include <QPlainTextEdit>
#include <QTest>

#include "tests/qt/qt_fixture.h"
#include "ui_main_window.h"

namespace vlx::testing {
namespace {

using QtQuestionTest = QtFixture;

// AskNotSure is on with a threshold of 100, so the encoding question comes up for the text files
// in these tests.
const DefaultsDictionary kAlwaysAsk = {{"VersionID", int64_t{19}},          {"LanguageGroup", int64_t{1}},
                                       {"TargetVellixEncoding", int64_t{17}}, {"TargetFormat", int64_t{1024}},
                                       {"AskNotSure", true},                  {"AskNotSureValue", int64_t{100}}};

TEST_F(QtQuestionTest, ThePickedEncodingIsUsedForTheConversion) {
  QtFront& f = launch(kAlwaysAsk);
  const std::string source = copyFixture("story-cp1250.txt", "kniha.txt");
  // Answers are used in the order the program shows modals: the question comes first here, then
  // the lossy alert.
  answers.push_back([&](QWidget* ask) {
    EXPECT_EQ(ask->objectName(), QStringLiteral("askEncWin"));
    const QString message = text(ask, "askEncWinMsgField");
    EXPECT_TRUE(message.contains(q(source))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Central European - Windows")));
    // The message's placeholder must have been replaced by the path and the encoding name.
    EXPECT_FALSE(message.contains(QStringLiteral("%@")));
    auto* menu = child<QComboBox>(ask, "askEncWinEncMenu");
    EXPECT_EQ(menu->currentData().toInt(), 17);
    // Text files are asked about in the computer's encodings, without Plain ASCII.
    EXPECT_EQ(menu->findData(8), -1);
    EXPECT_GE(menu->findData(169), 0);
    // The start of the text, in the proposed encoding, then in the one picked.
    auto* preview = child<QPlainTextEdit>(ask, "askEncWinPreviewField");
    EXPECT_TRUE(preview->isReadOnly());
    EXPECT_TRUE(preview->toPlainText().startsWith(QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy.")))
        << preview->toPlainText().toStdString();
    // Picking 18 makes the preview decode the same bytes again. The preview updates later, so the
    // check waits up to 5 s.
    pickTag(menu, 18);
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->toPlainText().startsWith(QStringLiteral("PÝŪliö")); }, 5000))
        << preview->toPlainText().toStdString();
    EXPECT_TRUE(ask->windowTitle().contains(QStringLiteral("kniha.txt")));
    // Convert being the default button is what makes Return choose it.
    QTest::keyClick(ask, Qt::Key_Return);  // the default button, Convert
  });
  // Read as Mac, some letters have no place in Windows-1250: the user is
  // asked, and converts anyway.
  answers.push_back([](QWidget* lossy) {
    auto* box = qobject_cast<QMessageBox*>(lossy);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Some characters of kniha.txt cannot be written in Central European - Windows."));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("characters would become \"?\"")))
        << box->informativeText().toStdString();
    press(box, QStringLiteral("Convert Anyway"));
  });
  drop(&f.mainWindow, {q(source)});
  settle();
  // Exactly two modals are expected, the question and the lossy alert, and no more.
  ASSERT_EQ(modalsShown.size(), 2u);
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
  // Converted from Mac-CE, as the user said: the conversion window showed it.
  EXPECT_EQ(text(window(f.ui.convertWindow), "fromEncText"), QStringLiteral("Central European - Mac"));
}

TEST_F(QtQuestionTest, AlertsAboutAFileNameItUnderTheirTitle) {
  QtFront& f = launch(kAlwaysAsk);
  const std::string first = writeFile("first.pdb", std::string(100, 'x'));
  const std::string second = writeFile("second.pdb", std::string(100, 'y'));
  std::vector<QString> informative;
  // Two identical answers are pushed, one for each alert, since each file gets its own.
  for (int i = 0; i < 2; ++i)
    answers.push_back([&](QWidget* alert) {
      auto* box = qobject_cast<QMessageBox*>(alert);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), QStringLiteral("This file isn't Vellix."));
      informative.push_back(box->informativeText());
      press(alert, QStringLiteral("OK"));
    });
  drop(&f.mainWindow, {q(first), q(second)});
  // Both alerts must have been answered before their texts are compared.
  ASSERT_TRUE(QTest::qWaitFor([&] { return informative.size() == 2; }, 10000));
  // Each alert's informative text is the file's path, a blank line, then the hint.
  EXPECT_EQ(informative[0], q(first) + QStringLiteral("\n\nIt might be another type of electronic text."));
  EXPECT_EQ(informative[1], q(second) + QStringLiteral("\n\nIt might be another type of electronic text."));
}

// Escape on the first question drops only one.txt. The second question, answered with Go, still
// converts two.txt, and the question window is hidden at the end.
TEST_F(QtQuestionTest, EscapeStopsTheFileAndTheGroupGoesOn) {
  QtFront& f = launch(kAlwaysAsk);
  const std::string first = copyFixture("story-cp1250.txt", "one.txt");
  const std::string second = copyFixture("story-cp1250.txt", "two.txt");
  answers.push_back([](QWidget* ask) { QTest::keyClick(ask, Qt::Key_Escape); });
  answers.push_back([](QWidget* ask) { child<QAbstractButton>(ask, "askEncGoButton")->click(); });
  drop(&f.mainWindow, {q(first), q(second)});
  settle();
  EXPECT_EQ(modalsShown.size(), 2u);
  EXPECT_FALSE(exists(files + "/one (Win-CE).pdb"));
  EXPECT_TRUE(exists(files + "/two (Win-CE).pdb"));
  EXPECT_FALSE(window(f.ui.askEncWindow)->isVisible());
}

TEST_F(QtQuestionTest, FilesArrivingDuringAQuestionJoinTheGroup) {
  QtFront& f = launch(kAlwaysAsk);
  const std::string first = copyFixture("story-cp1250.txt", "one.txt");
  const std::string late = copyFixture("story-cp1250.txt", "late.txt");
  answers.push_back([&](QWidget* ask) {
    // The late file is opened while the question is still up. It gets its own question, which the
    // second answer handles.
    f.openFiles({q(late)});
    child<QAbstractButton>(ask, "askEncGoButton")->click();
  });
  answers.push_back([](QWidget* ask) { child<QAbstractButton>(ask, "askEncGoButton")->click(); });
  drop(&f.mainWindow, {q(first)});
  settle();
  EXPECT_TRUE(exists(files + "/one (Win-CE).pdb"));
  EXPECT_TRUE(exists(files + "/late (Win-CE).pdb"));
}

TEST_F(QtQuestionTest, WelcomePanelAtTheFirstLaunchStoresTheLanguageGroup) {
  // The answer is pushed before launch because the welcome panel runs during launch when the
  // settings are empty.
  answers.push_back([this](QWidget* welcome) {
    EXPECT_EQ(welcome->objectName(), QStringLiteral("welcomeWin"));
    EXPECT_EQ(welcome->windowModality(), Qt::ApplicationModal);
    // Tag 1 here becomes the stored LanguageGroup.
    pickTag(child<QComboBox>(welcome, "sourceEncodingGenTWelcomeMenu"), 1);
    QTest::keyClick(welcome, Qt::Key_Return);
  });
  QtFront& f = launch({});
  ASSERT_EQ(modalsShown.size(), 1u);
  EXPECT_FALSE(window(f.ui.welcomeWindow)->isVisible());
  EXPECT_TRUE(f.mainWindow.isVisible());
  EXPECT_EQ(stored("LanguageGroup"), 1);
  // The group's basic database encoding replaces the Western default.
  EXPECT_EQ(stored("TargetVellixEncoding"), 17);
}

TEST_F(QtQuestionTest, NoWelcomePanelOnceSettingsExist) {
  // VersionID alone is enough to skip the welcome panel.
  launch({{"VersionID", int64_t{19}}});
  EXPECT_TRUE(modalsShown.empty());
}

TEST_F(QtQuestionTest, LaunchFilesWithAutoQuitAreConvertedWithoutTheMainWindow) {
  const std::string source = copyFixture("story-cp1250.txt", "kniha.txt");
  DefaultsDictionary settings = kAlwaysAsk;
  // With the question turned off, nothing waits for an answer. AutoQuit together with files given
  // at launch converts them without ever showing the main window.
  settings["AskNotSure"] = false;
  settings["AutoQuit"] = true;
  QtFront& f = launch(settings, {q(source)});
  EXPECT_FALSE(f.mainWindow.isVisible());
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
}

}  // namespace
}  // namespace vlx::testing
