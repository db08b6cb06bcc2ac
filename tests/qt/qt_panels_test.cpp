// What a person meets in the desktop program's panels and alerts: names
// shown as they are, rich-text packages chosen in the Open panel, the kinds
// of files it offers and the folder it starts in, the information panel
// keeping the keyboard after Convert, and alerts whose answers all write a
// file ignoring Escape.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include "tests/qt/qt_fixture.h"
#include "ui_main_window.h"

namespace vlx::testing {
namespace {

class QtPanelsTest : public QtFixture {
 protected:
  // Runs `script` on the Open panel once its own loop runs, as a person
  // fills it in.
  static void whenPanelOpens(std::function<void(QFileDialog*)> script) {
    QTimer::singleShot(0, [script = std::move(script)] {
      ASSERT_TRUE(waitUntil([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }));
      script(qobject_cast<QFileDialog*>(QApplication::activeModalWidget()));
    });
  }
  // The entry `name` of the folder `list` shows, once it is listed.
  static QModelIndex entryNamed(QListView* list, const QString& name) {
    QModelIndex entry;
    EXPECT_TRUE(waitUntil([&] {
      const QAbstractItemModel* model = list->model();
      for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, list->rootIndex());
        if (index.data().toString() == name) entry = index;
      }
      return entry.isValid();
    })) << name.toStdString();
    return entry;
  }
  // Selects the entry `name` of the folder the panel shows and presses Open.
  static void selectAndOpen(QFileDialog* panel, const QString& name) {
    auto* list = panel->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    const QModelIndex entry = entryNamed(list, name);
    ASSERT_TRUE(entry.isValid());
    list->setCurrentIndex(entry);
    list->selectionModel()->select(entry, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto* buttons = panel->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Open)->click();
  }
  // What a person reads in `text` shown by a widget that takes markup when
  // the text looks like markup (tool tips).
  static QString asShown(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
  }
  std::string richTextPackage(const std::string& name) {
    const std::string folder = files + "/" + name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/TXT.rtf", std::ios::binary) << "{\\rtf1\\ansi Hello from a package.\\par}";
    return folder;
  }
};

TEST_F(QtPanelsTest, NamesThatLookLikeMarkupAreShownAsTheyAre) {
  for (const std::string name : {"<b>Notes.txt", "a&lt;b.txt"}) {
    SCOPED_TRACE(name);
    QtFront& f = launch(kCzech);
    const std::string source = copyFixture("story-cp1250.txt", name);
    // In the information panel.
    f.ui.converter.getInfoForFile(source);
    settle();
    QWidget* panel = window(f.ui.infoWindow);
    auto* nameLabel = child<QLabel>(panel, "infoNameText");
    EXPECT_EQ(nameLabel->text(), q(name));
    EXPECT_EQ(nameLabel->textFormat(), Qt::PlainText);
    // Converted from there, in the conversion window and the main window's list.
    child<QAbstractButton>(panel, "convertButton")->click();
    settle();
    EXPECT_EQ(text(window(f.ui.convertWindow), "fromText"), q(name));
    EXPECT_EQ(child<QLabel>(window(f.ui.convertWindow), "fromText")->textFormat(), Qt::PlainText);
    QListWidget* results = f.mainWindow.form().resultsList;
    ASSERT_EQ(results->count(), 1);
    EXPECT_TRUE(results->item(0)->text().startsWith(q(name)));
    const QString output = results->item(0)->data(Qt::UserRole).toString();
    EXPECT_TRUE(asShown(results->item(0)->toolTip()).startsWith(output)) << results->item(0)->toolTip().toStdString();
    // In an alert: the replace question names the file it would replace.
    answers.push_back([&](QWidget* alert) {
      auto* box = qobject_cast<QMessageBox*>(alert);
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(box->informativeText().contains(output));
      for (QLabel* label : box->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
      press(alert, QStringLiteral("Cancel"));
    });
    child<QAbstractButton>(panel, "convertButton")->click();
    settle();
    EXPECT_EQ(modalsShown.size(), 1u);
    modalsShown.clear();
    front.reset();
    std::filesystem::remove_all(files);
    std::filesystem::create_directories(files);
  }
}

TEST_F(QtPanelsTest, AlertSheetsShowTheirMessageAsItIs) {
  QtFront& f = launch(kCzech);
  f.ui.prefsWindow->makeKeyAndOrderFront();
  QMessageBox* shown = nullptr;
  answers.push_back([&](QWidget* sheet) {
    shown = qobject_cast<QMessageBox*>(sheet);
    ASSERT_NE(shown, nullptr);
    for (QLabel* label : shown->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
    shown->accept();
  });
  f.app.beginAlertSheet(u"<b>Title</b>", u"a&lt;b", u"OK", *f.ui.prefsWindow);
  ASSERT_TRUE(waitUntil([&] { return shown != nullptr; }));
}

TEST_F(QtPanelsTest, AfterConvertTheInformationPanelKeepsTheKeyboardAndTheMainWindowListsTheFile) {
  QtFront& f = launch(kCzech);
  f.ui.converter.getInfoForFile(copyFixture("story-cp1250.txt", "kniha.txt"));
  settle();
  QWidget* panel = window(f.ui.infoWindow);
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == panel; }));
  child<QAbstractButton>(panel, "convertButton")->click();
  settle();
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
  ASSERT_EQ(f.mainWindow.form().resultsList->count(), 1);
  EXPECT_TRUE(f.mainWindow.form().resultsList->item(0)->text().contains(QStringLiteral("kniha (Win-CE).pdb")));
  // The keyboard is back in the panel: Tab moves within it, Escape closes it.
  ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == panel; }));
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->window(), panel);
  QTest::keyClick(focused, Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return !panel->isVisible(); }));
}

TEST_F(QtPanelsTest, EscapeDoesNotAnswerAnAlertWhoseAnswersBothWriteAFile) {
  DefaultsDictionary settings = kCzech;
  settings["TargetFormat"] = int64_t{1027};  // ask once for the group
  QtFront& f = launch(settings);
  const std::string source = copyFixture("story-cp1250.txt", "kniha.txt");
  answers.push_back([](QWidget* alert) {
    auto* box = qobject_cast<QMessageBox*>(alert);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Choose target format."));
    QTest::keyClick(box, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible()) << "Escape answered";
    EXPECT_FALSE(box->close()) << "the close box answered";
    EXPECT_TRUE(box->isVisible());
    press(alert, QStringLiteral("Vellix"));
  });
  drop(&f.mainWindow, {q(source)});
  settle();
  EXPECT_TRUE(exists(files + "/kniha (Win-CE).pdb"));
  EXPECT_EQ(f.mainWindow.form().resultsList->count(), 1);

  // Where an answer cancels, Escape gives it: the unsupported file is skipped.
  answers.push_back([](QWidget* alert) { press(alert, QStringLiteral("Vellix")); });
  answers.push_back([](QWidget* alert) { QTest::keyClick(alert, Qt::Key_Escape); });
  drop(&f.mainWindow, {q(writeFile("README", "hello"))});
  settle();
  EXPECT_EQ(modalsShown.size(), 3u);  // the format, then the unsupported file
  EXPECT_EQ(f.mainWindow.form().resultsList->count(), 1);
}

TEST_F(QtPanelsTest, OpenPanelOffersTheKindsVellixReadsFirstAndStartsWhereFilesWereChosen) {
  QtFront& f = launch(kCzech);
  QDir().mkpath(QDir::homePath());
  const std::string sub = files + "/sub";
  std::filesystem::create_directories(sub);
  std::filesystem::copy_file(std::string(VELLIX_TEST_DATA_DIR) + "/story-cp1250.txt", sub + "/a.txt");
  QStringList filters;
  QString started;
  whenPanelOpens([&](QFileDialog* panel) {
    filters = panel->nameFilters();
    started = panel->directory().absolutePath();
    panel->setDirectory(q(sub));
    selectAndOpen(panel, QStringLiteral("a.txt"));
  });
  f.mainWindow.form().actionOpen->trigger();
  settle();
  EXPECT_TRUE(exists(sub + "/a (Win-CE).pdb"));
  ASSERT_EQ(filters.size(), 2);
  for (const char* pattern : {"*.txt", "*.text", "*.pdb", "*.rtf", "*.rtfd", "*.html", "*.htm", "*.odt", "*.docx",
                              "*.epub", "*.fb2"})
    EXPECT_TRUE(filters[0].split(QRegularExpression(QStringLiteral("[ ()]"))).contains(QLatin1String(pattern)))
        << pattern << " in " << filters[0].toStdString();
  EXPECT_EQ(filters[1], QStringLiteral("All Files (*)"));
  EXPECT_EQ(started, QDir::homePath());

  // Get Info… starts where Open… chose; cancelled, it changes nothing.
  whenPanelOpens([&](QFileDialog* panel) {
    started = panel->directory().absolutePath();
    panel->reject();
  });
  f.mainWindow.form().actionGetInfo->trigger();
  settle();
  EXPECT_EQ(started, q(sub));
  EXPECT_FALSE(window(f.ui.infoWindow)->isVisible());
}

TEST_F(QtPanelsTest, OpenAndGetInfoChooseARichTextPackageAndEnterOtherFolders) {
  QtFront& f = launch(kCzech);
  richTextPackage("Notes.rtfd");
  std::filesystem::create_directories(files + "/plain");
  const std::string packageInside = richTextPackage("plain/Inner.rtfd");
  // Get Info…: a plain folder opens in the panel, a package is chosen.
  whenPanelOpens([&](QFileDialog* panel) {
    panel->setDirectory(q(files));
    selectAndOpen(panel, QStringLiteral("plain"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(waitUntil([&] { return panel->directory().absolutePath() == q(files + "/plain"); }));
    selectAndOpen(panel, QStringLiteral("Inner.rtfd"));
  });
  f.mainWindow.form().actionGetInfo->trigger();
  settle();
  QWidget* info = window(f.ui.infoWindow);
  ASSERT_TRUE(info->isVisible());
  EXPECT_EQ(text(info, "infoNameText"), QStringLiteral("Inner.rtfd"));
  EXPECT_EQ(*f.ui.converter.infoWinFile, packageInside);

  // Open…: the package is converted.
  whenPanelOpens([&](QFileDialog* panel) {
    panel->setDirectory(q(files));
    selectAndOpen(panel, QStringLiteral("Notes.rtfd"));
  });
  f.mainWindow.form().actionOpen->trigger();
  settle();
  EXPECT_TRUE(exists(files + "/Notes (Win-CE).pdb"));

  // Double-clicked, a plain folder opens and a package is chosen.
  whenPanelOpens([&](QFileDialog* panel) {
    panel->setDirectory(q(files));
    auto* list = panel->findChild<QListView*>(QStringLiteral("listView"));
    emit list->activated(entryNamed(list, QStringLiteral("plain")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->directory().absolutePath(), q(files + "/plain"));
    emit list->activated(entryNamed(list, QStringLiteral("Inner.rtfd")));
  });
  f.mainWindow.form().actionOpen->trigger();
  settle();
  EXPECT_TRUE(exists(files + "/plain/Inner (Win-CE).pdb"));
}

}  // namespace
}  // namespace vlx::testing
