// Files dropped on the desktop program: on the main window they are
// converted beside themselves; on the information panel the first one is
// described and can be converted from there.
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <QProgressBar>

#include "tests/qt/qt_fixture.h"
#include "ui_main_window.h"

namespace vlx::testing {
namespace {

using QtDropTest = QtFixture;

TEST_F(QtDropTest, CzechTextDroppedOnTheMainWindowBecomesADatabaseBesideIt) {
  QtFront& f = launch(kCzech);
  ASSERT_TRUE(f.mainWindow.isVisible());
  const std::string source = copyFixture("story-cp1250.txt", "povídka.txt");

  ASSERT_TRUE(drop(&f.mainWindow, {q(source)}));
  settle();

  EXPECT_TRUE(exists(files + "/povídka (Win-CE).pdb"));
  EXPECT_TRUE(modalsShown.empty());
  EXPECT_FALSE(window(f.ui.convertWindow)->isVisible());
  // The conversion window showed the file and ended with a full bar.
  EXPECT_EQ(text(window(f.ui.convertWindow), "fromText"), QStringLiteral("povídka.txt"));
  auto* bar = child<QProgressBar>(window(f.ui.convertWindow), "convertProgress");
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // The main window lists what was written.
  QListWidget* results = f.mainWindow.form().resultsList;
  ASSERT_EQ(results->count(), 1);
  EXPECT_TRUE(results->item(0)->text().contains(QStringLiteral("povídka (Win-CE).pdb")));
}

// A dropped file's name is its bytes: "café.txt" in Latin-1 comes as the
// URL file:///…/caf%E9.txt, and that file is converted, not the one beside it
// whose name has U+FFFD in place of the Latin-1 byte.
TEST_F(QtDropTest, ADroppedNameThatIsNotUtf8IsThatFile) {
  QtFront& f = launch(kCzech);
  const std::string latin1 = copyFixture("story-cp1250.txt", "caf\xe9.txt");
  copyFixture("story-cp1250.txt", "caf\xef\xbf\xbd.txt");
  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("file://") +
                     QString::fromLatin1(QByteArray::fromStdString(latin1).toPercentEncoding(QByteArrayLiteral("/"))))});
  const QPoint at = f.mainWindow.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f.mainWindow, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent dropEvent(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f.mainWindow, &dropEvent);
  ASSERT_TRUE(dropEvent.isAccepted());
  settle();
  EXPECT_TRUE(exists(files + "/caf\xe9 (Win-CE).pdb"));
  EXPECT_FALSE(exists(files + "/caf\xef\xbf\xbd (Win-CE).pdb"));
}

TEST_F(QtDropTest, TheConversionWindowHandlesEventsAtEveryRecordAndCountsThem) {
  QtFront& f = launch(kCzech);
  std::string story = TempConfigHome::readFile(std::string(VELLIX_TEST_DATA_DIR) + "/story-cp1250.txt");
  std::string text;
  while (text.size() < 200000) text += story;
  const std::string source = writeFile("long.txt", text);
  std::vector<int> values;
  int turns = 0;
  f.app.onSessionTurn = [&](QWidget* w) {
    ++turns;
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("convertProgress"));
    if (bar->maximum() > 0) values.push_back(bar->value());
  };
  drop(&f.mainWindow, {q(source)});
  settle();
  // About 50 records of 4096 bytes: a turn after each, the bar counting up.
  EXPECT_GE(turns, 45);
  ASSERT_GE(values.size(), 45u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_LT(values.front(), values.back());
  EXPECT_TRUE(exists(files + "/long (Win-CE).pdb"));
}

TEST_F(QtDropTest, FilesDroppedTogetherFormOneGroupAndADatabaseBecomesText) {
  QtFront& f = launch(kCzech);
  const std::string text = copyFixture("story-cp1250.txt", "a.txt");
  const std::string db = copyFixture("other-a-compressed.pdb", "b.pdb");
  ASSERT_TRUE(drop(&f.mainWindow, {q(text), q(db)}));
  settle();
  EXPECT_TRUE(exists(files + "/a (Win-CE).pdb"));
  EXPECT_EQ(f.mainWindow.form().resultsList->count(), 2);
  // The database's target is text, in the text target encoding of the settings.
  bool textWritten = false;
  for (const auto& e : std::filesystem::directory_iterator(files))
    textWritten |= e.path().filename().string().rfind("b (", 0) == 0 && e.path().extension() == ".txt";
  EXPECT_TRUE(textWritten);
}

TEST_F(QtDropTest, InfoPanelDescribesTheFirstDroppedFileAndConvertsIt) {
  QtFront& f = launch(kCzech);
  const std::string first = copyFixture("story-cp1250.txt", "first.txt");
  const std::string second = copyFixture("other-a-stored.pdb", "second.pdb");
  // With Alt held, a dropped file is shown in the information panel.
  f.app.modifierFlagsOverride = kOptionKeyMask;
  ASSERT_TRUE(drop(&f.mainWindow, {q(first)}));
  settle();
  f.app.modifierFlagsOverride = 0;
  QWidget* panel = window(f.ui.infoWindow);
  ASSERT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(text(panel, "infoNameText"), QStringLiteral("first.txt"));
  EXPECT_FALSE(exists(files + "/first (Win-CE).pdb"));

  // Two files dropped on the panel: the first is shown.
  ASSERT_TRUE(drop(panel, {q(second), q(first)}));
  settle();
  EXPECT_EQ(text(panel, "infoNameText"), QStringLiteral("second.pdb"));
  EXPECT_EQ(f.ui.converter.infoIcon->imageName(), "pdb_doc");
  EXPECT_FALSE(text(panel, "infoSizeText").isEmpty());
  EXPECT_FALSE(text(panel, "infoEncText").isEmpty());
  EXPECT_FALSE(text(panel, "infoWhereText").isEmpty());

  // Convert from the panel to a text file in UTF-8.
  pickTag(child<QComboBox>(panel, "targetFmtMenu"), 2);
  pickTag(child<QComboBox>(panel, "targetEncMenu"), 169);
  child<QAbstractButton>(panel, "convertButton")->click();
  settle();
  EXPECT_TRUE(exists(files + "/second (UTF-8).txt"));
  EXPECT_TRUE(panel->isVisible());
}

TEST_F(QtDropTest, WindowsRefuseDragsWithoutFiles) {
  QtFront& f = launch(kCzech);
  f.ui.infoWindow->makeKeyAndOrderFront();
  for (QWidget* target : {window(f.ui.infoWindow), static_cast<QWidget*>(&f.mainWindow)}) {
    QMimeData data;
    data.setText(QStringLiteral("just some text"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_FALSE(enter.isAccepted()) << target->objectName().toStdString();
  }
}

TEST_F(QtDropTest, AnUnreadableDatabaseGivesAnAlertAndNoFile) {
  QtFront& f = launch(kCzech);
  const std::string bad = writeFile("broken.pdb", std::string(100, 'x'));
  answers.push_back([](QWidget* alert) { press(alert, QStringLiteral("OK")); });
  ASSERT_TRUE(drop(&f.mainWindow, {q(bad)}));
  settle();
  ASSERT_EQ(modalsShown.size(), 1u);
  EXPECT_EQ(f.mainWindow.form().resultsList->count(), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), std::filesystem::directory_iterator()), 1);
}

TEST_F(QtDropTest, TheReplaceQuestionKeepsTheFileUnlessTheDefaultButtonIsPressed) {
  QtFront& f = launch(kCzech);
  const std::string source = copyFixture("story-cp1250.txt", "kniha.txt");
  const std::string output = files + "/kniha (Win-CE).pdb";
  {
    std::ofstream(output, std::ios::binary) << "older";
  }
  // Escape answers with the alternate button, Cancel: the file stays.
  answers.push_back([](QWidget* alert) { QTest::keyClick(alert, Qt::Key_Escape); });
  drop(&f.mainWindow, {q(source)});
  settle();
  EXPECT_EQ(TempConfigHome::readFile(output), "older");
  // Return answers with the default button, Replace.
  answers.push_back([](QWidget* alert) { QTest::keyClick(alert, Qt::Key_Return); });
  drop(&f.mainWindow, {q(source)});
  settle();
  EXPECT_EQ(modalsShown.size(), 2u);
  EXPECT_GT(TempConfigHome::readFile(output).size(), 1000u);
}

TEST_F(QtDropTest, OpenCommandConvertsTheFilesChosenInTheOpenPanel) {
  QtFront& f = launch(kCzech);
  const std::string a = copyFixture("story-cp1250.txt", "a.txt");
  // Once the panel's own loop runs, as a person fills it in.
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(waitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(panel, nullptr);
    panel->setDirectory(q(files));
    panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("a.txt"));
    // The panel takes what is typed, without waiting for its folder listing.
    static_cast<QDialog*>(panel)->done(QDialog::Accepted);
  });
  f.mainWindow.form().actionOpen->trigger();
  settle();
  EXPECT_TRUE(exists(files + "/a (Win-CE).pdb"));
}

}  // namespace
}  // namespace vlx::testing
