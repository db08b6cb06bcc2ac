// What a person relies on in every window: each control has a name a screen
// reader can say, the keyboard reaches every control and has a default
// button to press, and at the current scale every control gets the room its
// content needs. The suite runs at 100 % and at 200 %.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/qt/qt_fixture.h"

namespace vlx::testing {
namespace {

using QtFormsTest = QtFixture;

std::vector<std::pair<const char*, Window*>> windows(QtFront& f) {
  return {{"infoWin", f.ui.infoWindow},        {"convertWin", f.ui.convertWindow},
          {"askEncWin", f.ui.askEncWindow},    {"prefsWin", f.ui.prefsWindow},
          {"sourceEncGenTWin", f.ui.sourceEncGenTSheet}, {"welcomeWin", f.ui.welcomeWindow}};
}

TEST_F(QtFormsTest, EveryControlIsNamedForScreenReaders) {
  QtFront& f = launch();
  std::vector<QWidget*> roots{&f.mainWindow};
  for (auto& [name, w] : windows(f)) roots.push_back(window(w));
  for (QWidget* root : roots) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      // Pop-up lists live in windows of their own, named by their combo box.
      if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(w) || w->window() != root) continue;
      if (w->objectName().startsWith(u"qt_") || w->inherits("QScrollBar") || w->inherits("QMenuBar")) continue;
      QString spoken = w->accessibleName();
      if (auto* b = qobject_cast<QAbstractButton*>(w)) spoken += b->text();
      if (w->inherits("QLineEdit") && w->parentWidget()->inherits("QComboBox"))
        spoken += w->parentWidget()->accessibleName();
      EXPECT_FALSE(spoken.isEmpty()) << root->objectName().toStdString() << ": " << w->objectName().toStdString()
                                     << " (" << w->metaObject()->className() << ")";
    }
  }
  // The fields that show values are named too, so their value is read with a name.
  for (const char* field : {"infoNameText", "infoWhereText", "infoSizeText", "infoEncText"})
    EXPECT_FALSE(child<QLabel>(window(f.ui.infoWindow), field)->accessibleName().isEmpty()) << field;
}

// What the preferences window shows in a language: its title, a language
// group from the form and an encoding name from the library.
struct LanguageTexts {
  const char* language;
  const char* preferences;
  const char* centralEuropean;
  const char* centralEuropeanWindows;
};
constexpr LanguageTexts kLanguageTexts[] = {
    {"C", "Preferences", "Central European", "Central European - Windows"},
    {"cs", "Předvolby", "Středoevropská", "Středoevropské - Windows"},
    {"de", "Einstellungen", "Mitteleuropäisch", "Mitteleuropäisch - Windows"},
    {"fr", "Préférences", "Europe centrale", "Europe centrale - Windows"},
    {"es", "Preferencias", "Centroeuropeo", "Centroeuropeo - Windows"},
    {"pt_BR", "Preferências", "Centro-europeu", "Centro-europeu - Windows"},
};

TEST_F(QtFormsTest, WindowsSpeakTheLanguageOfTheCatalogue) {
  QtFront& f = launch();
  QString language = qEnvironmentVariable("LANGUAGE").section(u':', 0, 0);
  if (language.isEmpty()) language = QStringLiteral("C");
  const LanguageTexts* expected = nullptr;
  for (const LanguageTexts& texts : kLanguageTexts)
    if (language == QLatin1String(texts.language)) expected = &texts;
  const QString title = window(f.ui.prefsWindow)->windowTitle();
  auto* menu = child<QComboBox>(window(f.ui.prefsWindow), "langGroupMenu");
  f.ui.prefs.showWin(nullptr);
  auto* target = child<QComboBox>(window(f.ui.prefsWindow), "targetEncodingPMenu");
  const QString encoding = target->itemText(target->findData(17));
  if (!expected) {
    // A language without expectations here: at least its catalogue was found.
    EXPECT_NE(title, QStringLiteral("Preferences")) << language.toStdString();
    EXPECT_NE(encoding, QStringLiteral("Central European - Windows")) << language.toStdString();
    return;
  }
  EXPECT_EQ(title, QString::fromUtf8(expected->preferences));
  // Items from the forms and encoding names from the library alike.
  EXPECT_EQ(menu->itemText(1), QString::fromUtf8(expected->centralEuropean));
  EXPECT_EQ(encoding, QString::fromUtf8(expected->centralEuropeanWindows));
}

TEST_F(QtFormsTest, EveryWindowThatAsksHasADefaultButtonAndEscapeBehaves) {
  QtFront& f = launch();
  for (auto& [name, w] : windows(f)) {
    if (std::string(name) == "convertWin") continue;  // it asks nothing and cannot be stopped
    int defaults = 0;
    for (QPushButton* b : window(w)->findChildren<QPushButton*>()) defaults += b->isDefault();
    EXPECT_EQ(defaults, 1) << name;
  }
  // Escape closes the information panel and the preferences window; the
  // conversion window ignores it.
  for (Window* w : {f.ui.infoWindow, f.ui.prefsWindow, f.ui.convertWindow}) {
    w->makeKeyAndOrderFront();
    static_cast<QDialog*>(window(w))->reject();
  }
  EXPECT_FALSE(window(f.ui.infoWindow)->isVisible());
  EXPECT_FALSE(window(f.ui.prefsWindow)->isVisible());
  EXPECT_TRUE(window(f.ui.convertWindow)->isVisible());
  window(f.ui.convertWindow)->hide();
}

TEST_F(QtFormsTest, TabGoesFromTheQuestionsMenuToItsButtons) {
  QtFront& f = launch();
  QWidget* ask = window(f.ui.askEncWindow);
  ask->show();
  QApplication::setActiveWindow(ask);
  QWidget* menu = child<QWidget>(ask, "askEncWinEncMenu");
  menu->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), menu);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(ask, "askEncGoButton"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(ask, "askEncStopButton"));
  ask->hide();
}

TEST_F(QtFormsTest, WindowsGiveEveryControlTheRoomItsContentNeeds) {
  QtFront& f = launch();
  f.ui.prefs.showWin(nullptr);
  f.ui.converter.getInfoForFile(copyFixture("story-cp1250.txt", "povídka s dlouhým názvem.txt"));
  settle();
  std::vector<QWidget*> roots{&f.mainWindow};
  for (auto& [name, w] : windows(f)) roots.push_back(window(w));
  for (QWidget* root : roots) {
    const bool wasVisible = root->isVisible();
    root->show();
    QApplication::processEvents();
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root) || w->isWindow()) continue;
      const QString where = root->objectName() + QStringLiteral(": ") + w->objectName();
      if (qobject_cast<QAbstractButton*>(w) || w->inherits("QComboBox") ||
          (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->wordWrap() &&
           !qobject_cast<QLabel*>(w)->text().isEmpty())) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << where.toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << where.toStdString();
      }
      const QRect inRoot(w->mapTo(root, QPoint(0, 0)), w->size());
      EXPECT_TRUE(root->rect().contains(inRoot)) << where.toStdString();
    }
    if (!wasVisible) root->hide();
  }
}

}  // namespace
}  // namespace vlx::testing
