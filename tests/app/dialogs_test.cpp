// The encoding question and the pop-up tag additions.
#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

using NSPopupButtonVellixEnc::indexOfItemWithTag;
using NSPopupButtonVellixEnc::selectItemWithTag;
using NSPopupButtonVellixEnc::tagOfSelectedItem;

// Fixture that launches the app before each test and answers each encoding question with a
// callback queued in the backend's modal script.
class DialogsTest : public AppFixture {
 protected:
  void SetUp() override { launch(); }
  Dialogs& d() { return ui->dialogs; }
  // The question's encoding pop-up in its in-memory form, so tests can look up, read and pick
  // items by tag.
  MemoryPopUpButton& menu() { return inMemory(d().askEncWinEncMenu); }
  // Runs the question, answering it with `answer` in the window.
  VLXEnc ask(VLXType type, VLXEnc enc, int32_t prob, std::function<void()> answer) {
    // The callback has to be queued before askForEncodingOfFile runs, because the question runs
    // modally and only reaches it then. The path names a file the fixture never writes, so these
    // questions have no text to preview.
    backend.modalScript.push_back([answer](Window&) { answer(); });
    return d().askForEncodingOfFile("/books/a.txt", type, enc, prob);
  }
};

// For a database the menu lists tag 10 but neither 169 nor 8. Asking again for a text file
// rebuilds the menu with 169, still without 8, and stores the type in curType. Accepting closes
// the window.
TEST_F(DialogsTest, TheMenuListsTheFilesSideWithoutPlainASCII) {
  ask(VLXTypeDatabase, 17, 40, [this] { ui->askEncGoButton->sendAction(); });
  EXPECT_EQ(indexOfItemWithTag(menu(), 169), -1);
  EXPECT_EQ(indexOfItemWithTag(menu(), 8), -1);
  EXPECT_NE(indexOfItemWithTag(menu(), 10), -1);
  ask(VLXTypeText, 17, 40, [this] { ui->askEncGoButton->sendAction(); });
  EXPECT_NE(indexOfItemWithTag(menu(), 169), -1);
  EXPECT_EQ(indexOfItemWithTag(menu(), 8), -1);
  EXPECT_EQ(d().curType, VLXTypeText);
  EXPECT_FALSE(ui->askEncWindow->isVisible());
}

TEST_F(DialogsTest, Answers) {
  // Go with nothing picked returns the proposed encoding, 17. If 16 is picked first, Go returns 16
  // instead.
  EXPECT_EQ(ask(VLXTypeText, 17, 40, [this] { ui->askEncGoButton->sendAction(); }), 17);
  EXPECT_EQ(ask(VLXTypeText, 17, 40, [this] {
              pickTag(menu(), 16);
              ui->askEncGoButton->sendAction();
            }),
            16);
  // Stop returns 0, whatever is picked in the menu.
  EXPECT_EQ(ask(VLXTypeText, 17, 40, [this] {
              pickTag(menu(), 16);
              ui->askEncStopButton->sendAction();
            }),
            0);
  // Nothing proposed: the first item shows, and accepting answers 17.
  EXPECT_EQ(ask(VLXTypeText, 0, 40, [this] {
              EXPECT_EQ(menu().indexOfSelectedItem(), 0);
              ui->askEncGoButton->sendAction();
            }),
            17);
}

// The message field's launch text is kept as a format. Each question fills the format with the
// encoding name, the path and the probability, here "45 %".
TEST_F(DialogsTest, TheMessageKeepsItsFormat) {
  const std::u16string format = d().askEncWinMsgField->stringValue();
  ask(VLXTypeText, 17, 45, [this] { ui->askEncGoButton->sendAction(); });
  const std::u16string first = d().askEncWinMsgField->stringValue();
  EXPECT_NE(first.find(u"Central European - Windows"), std::u16string::npos);
  EXPECT_NE(first.find(u"/books/a.txt"), std::u16string::npos);
  EXPECT_NE(first.find(u"45 %"), std::u16string::npos);
  // A probability of 0 empties the message instead of showing "0 %".
  ask(VLXTypeText, 17, 0, [this] { ui->askEncGoButton->sendAction(); });
  EXPECT_EQ(d().askEncWinMsgField->stringValue(), u"");
  ask(VLXTypeText, 16, 30, [this] { ui->askEncGoButton->sendAction(); });
  EXPECT_NE(d().askEncWinMsgField->stringValue().find(u"30 %"), std::u16string::npos);
  // After three questions the stored format still equals the field's launch text, so each message
  // is built from the format rather than from the message before it.
  EXPECT_EQ(*d().dlogMessageFormat, format);
}

TEST_F(DialogsTest, ThePreviewShowsTheTextInTheSelectedEncoding) {
  const std::string story = copyFixture("story-cp1250.txt", "kniha.txt");
  std::u16string proposed, picked, again;
  // The script reads the preview when the window opens, again after switching to 16, and again
  // after switching back to 17, then accepts.
  backend.modalScript.push_back([&](Window&) {
    proposed = d().askEncWinPreviewField->stringValue();
    pickTag(menu(), 16);  // Central European - ISO: the same letters elsewhere
    picked = d().askEncWinPreviewField->stringValue();
    pickTag(menu(), 17);
    again = d().askEncWinPreviewField->stringValue();
    ui->askEncGoButton->sendAction();
  });
  EXPECT_EQ(d().askForEncodingOfFile(story, VLXTypeText, 17, 40), 17);
  // The preview begins with the fixture's opening lines decoded as 17, keeps the blank line
  // between them, and stays within 1200 bytes once converted to UTF-8.
  EXPECT_EQ(proposed.rfind(u"Příliš žluťoučký kůň úpěl ďábelské ódy.\n\nKapitola první\n", 0), 0u);
  EXPECT_LE(utf16ToUtf8(proposed).size(), 1200u);
  // The same bytes decoded as 16 give different letters. Switching back to 17 restores the first
  // preview exactly.
  EXPECT_NE(picked, proposed);
  EXPECT_EQ(picked.find(u"žluťoučký"), std::u16string::npos);
  EXPECT_EQ(again, proposed);
  // The window names the file, whatever the message says.
  EXPECT_NE(ui->askEncWindow->title().find(u"kniha.txt"), std::u16string::npos);

  // The next question shows its own file; one that cannot be read shows nothing.
  ask(VLXTypeText, 17, 0, [this] { ui->askEncGoButton->sendAction(); });
  EXPECT_EQ(d().askEncWinPreviewField->stringValue(), u"");
}

// A compressed database previews its expanded text, which begins with the same sentence as the
// text fixture.
TEST_F(DialogsTest, ThePreviewOfADatabaseIsTheStartOfItsText) {
  const std::string db = copyFixture("other-a-compressed.pdb", "kniha.pdb");
  std::u16string proposed;
  backend.modalScript.push_back([&](Window&) {
    proposed = d().askEncWinPreviewField->stringValue();
    ui->askEncGoButton->sendAction();
  });
  d().askForEncodingOfFile(db, VLXTypeDatabase, 17, 40);
  EXPECT_EQ(proposed.rfind(u"Příliš žluťoučký kůň úpěl ďábelské ódy.\n", 0), 0u);
}

// With no items, the selected tag reads as 0, and selecting a tag leaves the selection at -1.
TEST_F(DialogsTest, TagAdditions) {
  MemoryPopUpButton popup(nullptr);
  EXPECT_EQ(tagOfSelectedItem(popup), 0);
  selectItemWithTag(popup, 3);
  EXPECT_EQ(popup.indexOfSelectedItem(), -1);
  popup.menu().addItem(vlx::MenuItem::separatorItem());
  vlx::MenuItem a;
  a.tag = 0;
  a.title = u"zero";
  popup.menu().addItem(a);
  a.tag = 7;
  popup.menu().addItem(a);
  // Separators carry 0 as well but are never found.
  EXPECT_EQ(indexOfItemWithTag(popup, 0), 1);
  selectItemWithTag(popup, 7);
  EXPECT_EQ(tagOfSelectedItem(popup), 7);
  // After tag 7 was selected at index 2, an unknown tag moves the selection to index 0, which is
  // the separator.
  selectItemWithTag(popup, 99);
  EXPECT_EQ(popup.indexOfSelectedItem(), 0);
  // Disabling by tag changes the item at index 2, the one tagged 7.
  NSPopupButtonVellixEnc::itemWithTagSetEnabled(popup, 7, false);
  EXPECT_FALSE(popup.menu().itemAtIndex(2).enabled);
  // awakeFromNib empties the pop-up, separator included.
  EmptyPopupButton::awakeFromNib(popup);
  EXPECT_EQ(popup.numberOfItems(), 0);
}

}  // namespace
}  // namespace vlx::testing
