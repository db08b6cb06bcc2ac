// The file information panel: what it shows for a file, its target controls,
// dropped files and the Convert button.
#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

// Every test launches with VersionID 19, LanguageGroup 1, database encoding 17 and text encoding
// 168.
class InfoTest : public AppFixture {
 protected:
  void SetUp() override {
    launch({{"VersionID", int64_t{19}}, {"LanguageGroup", int64_t{1}}, {"TargetVellixEncoding", int64_t{17}},
            {"TargetTextEncoding", int64_t{168}}});
  }
  // The converter owns the panel's controls and the file the panel shows.
  Converter& c() { return converter(); }
};

// The copy has an upper-case extension and is still taken as text, with the txt icon. The encoding
// line starts with the guessed name followed by " (".
TEST_F(InfoTest, ShowsATextFile) {
  const std::string path = copyFixture("story-cp1250.txt", "notes.TXT");
  ASSERT_TRUE(c().getInfoForFile(path));
  EXPECT_TRUE(ui->infoWindow->isVisible());
  EXPECT_EQ(ui->infoWindow->title(), u"notes.TXT");
  EXPECT_EQ(c().infoNameText->stringValue(), u"notes.TXT");
  EXPECT_EQ(c().infoIcon->imageName(), "txt");
  EXPECT_EQ(c().infoEncText->stringValue().substr(0, 28), u"Central European - Windows (");
  EXPECT_EQ(c().infoSizeText->stringValue(), u"10 KB (10 KB of text, no compression)");
  // Text files are preset to become databases (rule 1) in the database encoding.
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetFmtMenu), 1);
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetEncMenu), 17);
  // The panel keeps the file and its type, and Convert acts on them later.
  EXPECT_EQ(*c().infoWinFile, path);
  EXPECT_EQ(c().infoWinType, VLXTypeText);
  EXPECT_FALSE(ui->infoWindow->hidesOnDeactivate());
}

TEST_F(InfoTest, ShowsACompressedDatabase) {
  const std::string path = copyFixture("other-a-compressed.pdb", "book.pdb");
  ASSERT_TRUE(c().getInfoForFile(path));
  EXPECT_EQ(c().infoIcon->imageName(), "pdb_doc");
  const uint64_t filesize = workspace.fileSize(path);
  const uint64_t textsize = readFile(fixture("story-cp1250.txt")).size();
  // Rounds bytes to the nearest KB, with halves going up: 1536 gives 1 + (512 >= 512) = 2, and
  // 1535 gives 1.
  const auto kb = [](uint64_t x) { return (x >> 10) + ((x & 1023) >= 512); };
  // The percentage is filesize × 100 / textsize truncated, so a database smaller than its text
  // shows less than 100%.
  EXPECT_EQ(c().infoSizeText->stringValue(),
            utf8ToUtf16(std::to_string(kb(filesize)) + " KB (" + std::to_string(kb(textsize)) + " KB of text, " +
                        std::to_string(filesize * 100 / textsize) + "% compression)"));
  EXPECT_EQ(c().infoEncText->stringValue().substr(0, 26), u"Central European - Windows");
}

TEST_F(InfoTest, SizeLines) {
  const struct {
    std::string bytes;
    const char16_t* line;
  } cases[] = {
      {std::string(10000, 'a'), u"10 KB (10 KB of text, no compression)"},
      {std::string(300, 'a'), u"0 KB (0 KB of text, no compression)"},
      {std::string(2048, 'a'), u"2 KB (2 KB of text, no compression)"},
      // A UTF-16 text holds half as many characters as bytes.
      {"\xfe\xff" + std::string(20478, 'a'), u"20 KB (10 KB of text, no compression)"},
  };
  // Each case overwrites size.txt. 300 bytes rounds to 0 KB. For the UTF-16 case, 2 + 20478 =
  // 20480 bytes gives 20 KB for the file, and 10240 characters give 10 KB of text.
  for (const auto& cs : cases) {
    ASSERT_TRUE(c().getInfoForFile(writeFile("size.txt", cs.bytes)));
    EXPECT_EQ(c().infoSizeText->stringValue(), cs.line);
  }

  // Sizes of files too large to make here; filesize x 100 passes 32 bits
  // above 42 MB.
  const struct {
    VLXType type0;
    // With version 1, the last database case shows "no compression" even though its sizes differ.
    uint16_t version;
    // 64-bit sizes, so the multiplication by 100 cannot wrap for files of several GB.
    uint64_t filesize, textsize;
    const char16_t* line;
  } sizes[] = {
      {VLXTypeDatabase, 2, 40000, 100000, u"39 KB (98 KB of text, 40% compression)"},
      {VLXTypeDatabase, 2, 50000000, 100000000, u"48828 KB (97656 KB of text, 50% compression)"},
      {VLXTypeDatabase, 2, 5000000000, 4000000000, u"4882813 KB (3906250 KB of text, 125% compression)"},
      {VLXTypeDatabase, 1, 50000000, 49990000, u"48828 KB (48818 KB of text, no compression)"},
      {VLXTypeOtherText, 0, 5000, 0, u"5 KB"},
  };
  // infoSizeLine is static and is called directly. For example, 40000 bytes is 39.06 KB, shown as
  // 39; 100000 bytes is 97.66 KB, shown as 98; and 40000 × 100 / 100000 gives 40%. Other text with
  // a textsize of 0 shows only the file's size.
  for (const auto& sz : sizes)
    EXPECT_EQ(Converter::infoSizeLine(sz.type0, sz.version, sz.filesize, sz.textsize), sz.line) << sz.filesize;
}

// The folder part of the path becomes a colon-separated line, led by the workspace's display
// volume when one is set. A file at the root gives ":" or "Disk:".
TEST_F(InfoTest, FolderLines) {
  EXPECT_EQ(c().folderLine("/Users/me/Documents/book.pdb"), u"Users:me:Documents:");
  EXPECT_EQ(c().folderLine("/book.pdb"), u":");
  workspace.displayVolume = u"Disk";
  EXPECT_EQ(c().folderLine("/Users/me/Documents/book.pdb"), u"Disk:Users:me:Documents:");
  EXPECT_EQ(c().folderLine("/book.pdb"), u"Disk:");
}

// Rules 1 and 2 force format 1 or 2 for both files. Rule 1024 picks the opposite kind: the
// database gets 2 and the text gets 1. Rules 1025 to 1027 give the database 1 and the text 2.
TEST_F(InfoTest, PresetFormatsFollowTheRule) {
  const std::string pdb = copyFixture("other-a-compressed.pdb", "book.pdb");
  const std::string txt = writeFile("notes.txt", "text");
  const struct {
    int64_t rule;
    int pdbFormat, txtFormat;
  } cases[] = {{1, 1, 1}, {2, 2, 2}, {1024, 2, 1}, {1025, 1, 2}, {1026, 1, 2}, {1027, 1, 2}};
  for (const auto& cs : cases) {
    set("TargetFormat", cs.rule);
    ASSERT_TRUE(c().getInfoForFile(pdb));
    EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetFmtMenu), cs.pdbFormat) << cs.rule;
    ASSERT_TRUE(c().getInfoForFile(txt));
    EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetFmtMenu), cs.txtFormat) << cs.rule;
  }
}

TEST_F(InfoTest, UnsupportedAndFailedFilesLeaveThePanelsFile) {
  const std::string good = writeFile("good.txt", "text");
  ASSERT_TRUE(c().getInfoForFile(good));
  // Answering 0 cancels the unsupported-file alert, so getInfoForFile returns false and the panel
  // keeps good.txt.
  backend.alertAnswers = {0};  // Cancel the unsupported file
  EXPECT_FALSE(c().getInfoForFile(writeFile("README", "x")));
  EXPECT_EQ(c().infoNameText->stringValue(), u"good.txt");
  // A file that is no database: its alert, and Convert still converts the earlier file.
  EXPECT_FALSE(c().getInfoForFile(writeFile("bad.pdb", "not a database at all")));
  EXPECT_EQ(backend.alerts.back().title, u"This file isn't Vellix.");
  EXPECT_EQ(*c().infoWinFile, good);
  EXPECT_EQ(c().infoWinType, VLXTypeText);
  // Format 1 is applied through setTargetFmt before Convert, which then writes good.txt as a
  // Win-CE database next to it.
  NSPopupButtonVellixEnc::selectItemWithTag(*c().targetFmtMenu, 1);
  c().setTargetFmt(c().targetFmtMenu);
  ui->convertButton->sendAction();
  EXPECT_TRUE(exists(files + "/good (Win-CE).pdb"));
}

TEST_F(InfoTest, TargetControls) {
  ASSERT_TRUE(c().getInfoForFile(writeFile("notes.txt", "text")));
  // 17 exists on both sides and survives a change of format; UTF-8 does not.
  pickTag(inMemory(c().targetFmtMenu), 2);
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetEncMenu), 17);
  EXPECT_NE(NSPopupButtonVellixEnc::indexOfItemWithTag(*c().targetEncMenu, 169), -1);
  // With 169 picked on the text side, switching back to format 1 drops 169 from the menu and
  // restores the preference, 17.
  pickTag(inMemory(c().targetEncMenu), 169);
  pickTag(inMemory(c().targetFmtMenu), 1);
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetEncMenu), 17);  // the preference
  EXPECT_EQ(NSPopupButtonVellixEnc::indexOfItemWithTag(*c().targetEncMenu, 169), -1);

  // Format 2 with 169 writes the text's bytes unchanged under a UTF-8 suffix, and the panel stays
  // open after converting.
  pickTag(inMemory(c().targetFmtMenu), 2);
  pickTag(inMemory(c().targetEncMenu), 169);
  ui->convertButton->sendAction();
  EXPECT_EQ(readFile(files + "/notes (UTF-8).txt"), "text");
  EXPECT_TRUE(ui->infoWindow->isVisible());
}

// Zentra is set to 17, the target encoding is 0, and Zentra's domain is then removed. The preset
// falls back to 16, one alert reports the missing preferences, and the preferences window opens.
TEST_F(InfoTest, MissingZentraSettingPresetsCentralEuropeanISO) {
  setZentra(17);
  launch({{"VersionID", int64_t{19}}, {"TargetVellixEncoding", int64_t{0}}});
  ASSERT_TRUE(other.removePersistentDomainForName(zentra::kCurrentDomain));
  ASSERT_TRUE(c().getInfoForFile(writeFile("notes.txt", "text")));
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*c().targetEncMenu), 16);
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"The Zentra preferences couldn't be found."});
  EXPECT_TRUE(ui->prefsWindow->isVisible());
}

TEST_F(InfoTest, DroppedFilesAndClosing) {
  const std::string a = writeFile("a.txt", "A"), b = writeFile("b.txt", "B");
  // An empty drag with its flag false is refused; one file with the flag true is accepted as
  // Generic.
  EXPECT_EQ(ui->infoPanel.draggingEntered({false, {}}), DragOperation::None);
  EXPECT_EQ(ui->infoPanel.draggingEntered({true, {a}}), DragOperation::Generic);
  // Of the files dropped, the panel shows the first, a. A drop with nothing in it still reports
  // success.
  EXPECT_TRUE(ui->infoPanel.performDragOperation({true, {a, b, a}}));
  EXPECT_EQ(*c().infoWinFile, a);
  EXPECT_TRUE(ui->infoPanel.performDragOperation({false, {}}));
  // Closing the window clears the panel's file.
  ui->infoWindow->close();
  EXPECT_FALSE(c().infoWinFile);
}

TEST_F(InfoTest, AnUndecidableGuessShowsNoPercentage) {
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  // Searches 0x80 to 0xFF for a byte whose 8-byte run the guesser cannot decide (-2). The panel
  // then shows only the name for -2, with no percentage. The test fails only if no byte gives -2.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string sample(8, static_cast<char>(b));
    if (guesser->encodingOfString(reinterpret_cast<const uint8_t*>(sample.data()), 8, 0, nullptr) != -2) continue;
    ASSERT_TRUE(c().getInfoForFile(writeFile("odd.txt", sample)));
    EXPECT_EQ(c().infoEncText->stringValue(), VLXEncName(-2));
    return;
  }
  FAIL() << "no undecidable byte";
}

}  // namespace
}  // namespace vlx::testing
