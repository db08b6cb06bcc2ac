// The preferences window driven through its real controls: every change is
// stored at once, Revert restores the opening state, the threshold box
// clamps what is typed, and refused choices come back with an alert sheet.
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <cstring>

#include "tests/qt/qt_fixture.h"
#include "tests/support/file_size_limit.h"
#include "ui_main_window.h"

namespace vlx::testing {
namespace {

using QtPrefsTest = QtFixture;

// The tests below read these values back: Revert returns to them, the menus open on them, and a
// refused choice falls back to them; VersionID is set so that no first-launch panel interrupts the
// launch.
const DefaultsDictionary kStart = {{"VersionID", int64_t{19}},        {"LanguageGroup", int64_t{1}},
                                   {"TargetVellixEncoding", int64_t{17}}, {"SourceVellixEncoding", int64_t{10}},
                                   {"AskNotSure", true},                  {"AskNotSureValue", int64_t{60}},
                                   {"Compress", true}};

// Each click or pick is checked through stored() right away, with no Save step. Keys missing from
// kStart, such as CompressSmallest and OpenInHSM, come back as 0 after Revert.
TEST_F(QtPrefsTest, ControlsStoreTheirKeysAndRevertRestoresThem) {
  QtFront& f = launch(kStart);
  f.mainWindow.form().actionPreferences->trigger();
  settle();
  QWidget* w = window(f.ui.prefsWindow);
  ASSERT_TRUE(w->isVisible());
  auto* revert = child<QAbstractButton>(w, "revertButton");
  // Nothing has changed yet since the window opened, so Revert has nothing to restore.
  EXPECT_FALSE(revert->isEnabled());
  EXPECT_EQ(child<QComboBox>(w, "langGroupMenu")->currentData().toInt(), 1);
  EXPECT_EQ(child<QComboBox>(w, "targetEncodingPMenu")->currentData().toInt(), 17);

  // Smallest is clicked while Compress is still on, because unchecking Compress disables it;
  // Revert must then undo a change on a control that became disabled.
  auto* smallest = child<QCheckBox>(w, "compressSmallestButton");
  EXPECT_EQ(smallest->text(), "Smallest databases (slower)");
  smallest->click();
  EXPECT_EQ(stored("CompressSmallest"), 1);
  child<QCheckBox>(w, "compressButton")->click();
  EXPECT_EQ(stored("Compress"), 0);
  EXPECT_FALSE(smallest->isEnabled());
  child<QCheckBox>(w, "openInHSMButton")->click();
  EXPECT_EQ(stored("OpenInHSM"), 1);
  // The stored value is the tag that was passed, the same number the menu's currentData reports.
  pickTag(child<QComboBox>(w, "langGroupMenu"), 6);
  EXPECT_EQ(stored("LanguageGroup"), 6);
  pickTag(child<QComboBox>(w, "targetFormatMenu"), 1027);
  EXPECT_EQ(stored("TargetFormat"), 1027);
  pickTag(child<QComboBox>(w, "targetEncodingTMenu"), 169);
  EXPECT_EQ(stored("TargetTextEncoding"), 169);
  EXPECT_TRUE(revert->isEnabled());

  revert->click();
  EXPECT_EQ(stored("Compress"), 1);
  EXPECT_EQ(stored("OpenInHSM"), 0);
  EXPECT_EQ(stored("LanguageGroup"), 1);
  // kStart sets no TargetFormat, so the test only requires that the picked 1027 is gone, not any
  // particular number.
  EXPECT_NE(stored("TargetFormat"), 1027);
  EXPECT_EQ(child<QComboBox>(w, "langGroupMenu")->currentData().toInt(), 1);
  EXPECT_TRUE(child<QCheckBox>(w, "compressButton")->isChecked());
  // With Compress checked again, Smallest is enabled once more, and it is unchecked because its
  // stored value went back to 0.
  EXPECT_EQ(stored("CompressSmallest"), 0);
  EXPECT_TRUE(smallest->isEnabled());
  EXPECT_FALSE(smallest->isChecked());
  EXPECT_FALSE(revert->isEnabled());

  child<QAbstractButton>(w, "closeButton")->click();
  EXPECT_FALSE(w->isVisible());
}

// Each case types into the editable box and presses Return. For example, 150 is stored as 100 and
// shown as "100 %"; text that is not a number is stored as 0.
TEST_F(QtPrefsTest, TypedThresholdIsClampedAndShownAsAPercentage) {
  QtFront& f = launch(kStart);
  f.ui.prefs.showWin(nullptr);
  settle();
  auto* combo = child<QComboBox>(window(f.ui.prefsWindow), "askCombo");
  ASSERT_TRUE(combo->isEnabled());
  struct Case {
    const char* typed;
    int stored;
    const char* shown;
  };
  for (const Case& c : {Case{"150", 100, "100 %"}, Case{"-3", 0, "0 %"}, Case{"abc", 0, "0 %"}, Case{"75", 75, "75 %"}}) {
    // Without selecting first, the typed text would be added to the "N %" already in the box
    // instead of replacing it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(c.typed));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(stored("AskNotSureValue"), c.stored) << c.typed;
    EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.shown)) << c.typed;
  }
  // A value picked from the list is stored too.
  combo->setCurrentIndex(combo->findText(QStringLiteral("90 %")));
  // setCurrentIndex alone is a change made by code, and QComboBox does not emit activated for it;
  // emitting activated imitates a person picking the entry.
  emit combo->activated(combo->currentIndex());
  EXPECT_EQ(stored("AskNotSureValue"), 90);
  // The box follows the check box.
  child<QCheckBox>(window(f.ui.prefsWindow), "askButton")->click();
  EXPECT_EQ(stored("AskNotSure"), 0);
  EXPECT_FALSE(combo->isEnabled());
}

// Group 0 is the generic group. Picking tag 0 in the database source menu is refused, and both the
// menu and the stored key stay at kStart's 10.
TEST_F(QtPrefsTest, GuessingTheDatabaseEncodingWithTheGenericGroupIsRefusedWithASheet) {
  DefaultsDictionary settings = kStart;
  settings["LanguageGroup"] = int64_t{0};
  settings["SourceTextGenericEncoding"] = int64_t{17};
  QtFront& f = launch(settings);
  f.ui.prefs.showWin(nullptr);
  settle();
  QWidget* w = window(f.ui.prefsWindow);
  QWidget* sheetShown = nullptr;
  answers.push_back([&](QWidget* sheet) {
    sheetShown = sheet;
    EXPECT_EQ(sheet->parentWidget(), w);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Return answers the sheet with its default button, which closes it.
    QTest::keyClick(sheet, Qt::Key_Return);
  });
  pickTag(child<QComboBox>(w, "sourceEncodingPMenu"), 0);
  settle();
  ASSERT_NE(sheetShown, nullptr);
  EXPECT_EQ(child<QComboBox>(w, "sourceEncodingPMenu")->currentData().toInt(), 10);
  EXPECT_EQ(stored("SourceVellixEncoding"), 10);
}

TEST_F(QtPrefsTest, TheGenericEncodingSheetStoresItsChoiceAndEscapeOrCancelLeaveItUnchanged) {
  QtFront& f = launch(kStart);
  f.ui.prefs.showWin(nullptr);
  settle();
  QWidget* w = window(f.ui.prefsWindow);
  // Group 0 is picked first, which leaves the choose button enabled, as the assert checks.
  pickTag(child<QComboBox>(w, "langGroupMenu"), 0);
  settle();
  auto* choose = child<QAbstractButton>(w, "chooseSourceEncGenTButton");
  ASSERT_TRUE(choose->isEnabled());
  choose->click();
  // The sheet appears after the click returns, so the test waits for it. The same widget is reused
  // in all three rounds.
  ASSERT_TRUE(waitUntil([&] { return window(f.ui.sourceEncGenTSheet)->isVisible(); }));
  QWidget* sheet = window(f.ui.sourceEncGenTSheet);
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->parentWidget(), w);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  // A pick in the sheet's menu is not stored by itself. Escape and Cancel must both leave this
  // value untouched; only Return stores 33.
  const int64_t before = stored("SourceTextGenericEncoding");
  pickTag(child<QComboBox>(sheet, "sourceEncodingGenTMenu"), 33);
  QTest::keyClick(sheet, Qt::Key_Escape);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(stored("SourceTextGenericEncoding"), before);

  choose->click();
  ASSERT_TRUE(waitUntil([&] { return window(f.ui.sourceEncGenTSheet)->isVisible(); }));
  pickTag(child<QComboBox>(sheet, "sourceEncodingGenTMenu"), 34);
  child<QAbstractButton>(sheet, "cancelSourceEncGenTButton")->click();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(stored("SourceTextGenericEncoding"), before);

  choose->click();
  ASSERT_TRUE(waitUntil([&] { return window(f.ui.sourceEncGenTSheet)->isVisible(); }));
  pickTag(child<QComboBox>(sheet, "sourceEncodingGenTMenu"), 33);
  QTest::keyClick(sheet, Qt::Key_Return);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(stored("SourceTextGenericEncoding"), 33);
}

// Tag 0 means following the other program's encoding. With no persistent domain present, an alert
// appears and the menu snaps back to 17.
TEST_F(QtPrefsTest, FollowingZentraShowsItsEncodingOrAnAlertWhenItIsNotSetUp) {
  QtFront& f = launch(kStart);
  f.ui.prefs.showWin(nullptr);
  settle();
  QWidget* w = window(f.ui.prefsWindow);
  answers.push_back([](QWidget* alert) { press(alert, QStringLiteral("OK")); });
  pickTag(child<QComboBox>(w, "targetEncodingPMenu"), 0);
  settle();
  ASSERT_EQ(modalsShown.size(), 1u);
  EXPECT_EQ(stored("TargetVellixEncoding"), 17);
  EXPECT_EQ(child<QComboBox>(w, "targetEncodingPMenu")->currentData().toInt(), 17);

  // Once the domain holds an Encoding, the same pick of tag 0 is accepted and stored.
  ASSERT_TRUE(other.setPersistentDomain({{"Encoding", int64_t{16}}}, "org.zentra.EncodingChooser"));
  pickTag(child<QComboBox>(w, "targetEncodingPMenu"), 0);
  settle();
  EXPECT_EQ(stored("TargetVellixEncoding"), 0);
  // The field shows the encoding's name rather than the stored number.
  EXPECT_EQ(text(w, "zentraEncodingField"), QStringLiteral("Central European - ISO"));
}

// A choice that cannot be stored (every write fails, as on a full disk) is
// told in an alert, and the window shows the stored value again.
TEST_F(QtPrefsTest, AChoiceThatCannotBeStoredIsToldInAnAlert) {
  QtFront& f = launch(kStart);
  f.ui.prefs.showWin(nullptr);
  settle();
  QWidget* w = window(f.ui.prefsWindow);
  QString informative;
  answers.push_back([&informative](QWidget* alert) {
    informative = qobject_cast<QMessageBox*>(alert)->informativeText();
    press(alert, QStringLiteral("OK"));
  });
  auto* compress = child<QCheckBox>(w, "compressButton");
  {
    // The limit is scoped to this block, so only the write made by the click fails; it is lifted
    // before the checks.
    const FileSizeLimit full;
    compress->click();
    settle();
  }
  EXPECT_EQ(modalsShown, std::vector<QString>{QStringLiteral("The preference couldn't be saved.")});
  // The failing write reports EFBIG, and the system's message for it closes the informative text
  // after ": ".
  EXPECT_TRUE(informative.endsWith(QStringLiteral(": ") + QString::fromUtf8(std::strerror(EFBIG)) + "."))
      << informative.toStdString();
  // The failed choice is undone in both places: the stored key and the check box.
  EXPECT_EQ(stored("Compress"), 1);
  EXPECT_TRUE(compress->isChecked());
}

}  // namespace
}  // namespace vlx::testing
