// Other text documents (rich text and the like) as sources: typed by the
// document reader's list, read to a string, converted into any encoding.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/bookmarks.h"
#include "engine/conversion.h"
#include "tests/app/app_fixture.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

// SetUp only sets the extensions the backend treats as other documents; each test launches with
// its own settings.
class OtherDocumentsTest : public AppFixture {
 protected:
  void SetUp() override { backend.textTypes = {u"rtf", u"rtfd", u"html", u"epub"}; }
  // Keys in extra override the base settings on duplicate names.
  DefaultsDictionary settings(DefaultsDictionary extra = {}) {
    DefaultsDictionary s = {{"VersionID", int64_t{19}}, {"TargetVellixEncoding", int64_t{17}},
                            {"TargetTextEncoding", int64_t{169}}, {"LanguageGroup", int64_t{1}}};
    for (auto& [k, v] : extra) s[k] = v;
    return s;
  }
  // Writes a one-paragraph RTF that declares code page 1250 and gives its letters as hex escapes.
  std::string rtf(const std::string& name) {
    return writeFile(name, "{\\rtf1\\ansi\\ansicpg1250 {\\fonttbl{\\f0 Times;}}\\f0 P\\'f8\\'edli\\'9a \\'9elu\\'9dou\\'e8k\\'fd k\\'f9\\'f2.\\par}");
  }
};

// With source encoding 0 the source shows as "filtered", and with 10 it shows as that encoding's
// name. Both cases write the same UTF-8 text ending in a newline.
TEST_F(OtherDocumentsTest, RichTextBecomesTextInTheTargetEncoding) {
  const struct {
    int64_t sourceVellix;
    const char16_t* shownSource;
  } cases[] = {{0, u"filtered"}, {10, u"Western - Windows/Palm"}};
  for (const auto& c : cases) {
    launch(settings({{"SourceVellixEncoding", c.sourceVellix}, {"TargetFormat", int64_t{2}}}));
    converter().applicationOpenFile(rtf("letter.rtf"));
    // Nothing is written until the backend runs its pending calls.
    backend.runPendingCalls();
    EXPECT_TRUE(backend.alerts.empty());
    EXPECT_EQ(converter().fromEncText->stringValue(), c.shownSource);
    EXPECT_EQ(readFile(files + "/letter (UTF-8).txt"), "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88.\n");
    // Removed so the next case writes under the same name and not beside an existing file.
    std::filesystem::remove(files + "/letter (UTF-8).txt");
  }
}

TEST_F(OtherDocumentsTest, TheFormatRulesTreatThemAsText) {
  // Rule 1024 turns the RTF into a database and rule 1025 into a text file, as for a .txt source
  // in the information panel.
  for (auto [rule, output] : {std::pair<int64_t, const char*>{1024, "letter (Win-CE).pdb"}, {1025, "letter (UTF-8).txt"}}) {
    launch(settings({{"TargetFormat", rule}}));
    converter().applicationOpenFile(rtf("letter.rtf"));
    backend.runPendingCalls();
    EXPECT_TRUE(exists(files + "/" + output)) << rule;
  }
}

TEST_F(OtherDocumentsTest, ADamagedDocumentIsReportedAndNothingIsWritten) {
  launch(settings({{"TargetFormat", int64_t{1}}}));
  const std::string existing = writeFile("broken (Win-CE).pdb", "old");
  // Answering 1 picks Replace, but the document fails to read, so the old file keeps "old" and one
  // file counts as not converted.
  backend.alertAnswers = {1};  // Replace
  converter().applicationOpenFile(writeFile("broken.epub", "PK\x03\x04 not really an archive"));
  backend.runPendingCalls();
  EXPECT_EQ(backend.alerts.back().title, u"File is in unknown format or it may be damaged.");
  EXPECT_EQ(readFile(existing), "old");
  EXPECT_EQ(converter().filesNotConverted, 1);
}

// The text of the database at `path` as stored (UTF-8 here) and its bookmarks.
void readDatabase(const std::string& path, std::string* text, std::vector<StoredBookmark>* bookmarks) {
  FILE* in = docOpenR(path.c_str());
  ASSERT_NE(in, nullptr);
  // ASSERT in a void helper returns from the helper only, leaving the outputs as they were.
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  ASSERT_EQ(docHeaders(in, &dbHeader, &docHeader), 0);
  EXPECT_EQ(docBookmarks(in, &dbHeader, &docHeader, bookmarks), 0);
  FILE* out = std::tmpfile();
  // A 169-to-169 table copies the stored bytes unchanged into the temporary file, which is then
  // read back whole.
  auto table = ConversionTable::conversionTableWithEncodingsSource(169, 169);
  EXPECT_EQ(pdbDocConvert(in, &dbHeader, &docHeader, out, nullptr, VLXTypeText, table.get()), 0);
  std::rewind(out);
  text->clear();
  for (int c; (c = std::fgetc(out)) != EOF;) text->push_back(static_cast<char>(c));
  std::fclose(out);
  std::fclose(in);
}

// The chapters of each kind of document become the database's bookmarks,
// named after them and pointing at their lines; the information panel
// counts them.
TEST_F(OtherDocumentsTest, ChaptersBecomeBookmarks) {
  // Widens the document extensions to the six formats whose fixtures are converted below.
  backend.textTypes = {u"epub", u"docx", u"odt", u"html", u"fb2", u"rtf"};
  // Format 1 with target 169 makes each document "book (UTF-8).pdb".
  launch(settings({{"TargetFormat", int64_t{1}}, {"TargetVellixEncoding", int64_t{169}}}));
  const std::vector<std::string> chapters = {"Příliš žluťoučký kůň", "Съешь же ещё этих мягких французских булок",
                                             "Café déjà vu"};
  for (const char* format : {"epub", "docx", "odt", "html", "fb2", "rtf"}) {
    SCOPED_TRACE(format);
    converter().applicationOpenFile(copyFixture(std::string("docs/doc.") + format, std::string("book.") + format));
    backend.runPendingCalls();
    const std::string database = files + "/book (UTF-8).pdb";
    std::string text;
    std::vector<StoredBookmark> bookmarks;
    readDatabase(database, &text, &bookmarks);
    ASSERT_GE(bookmarks.size(), chapters.size());
    // The document's title comes first where the format marks it as a heading.
    const size_t first = bookmarks.size() - chapters.size();
    for (size_t i = 0; i < chapters.size(); ++i) {
      const StoredBookmark& mark = bookmarks[first + i];
      // The expected name goes through docBookmarkName with a filtered-to-169 table, as the stored
      // name was made.
      auto table = ConversionTable::conversionTableWithEncodingsSource(VLXEncFiltered, 169);
      EXPECT_EQ(mark.name, docBookmarkName(vlx::utf8ToUtf16(chapters[i]), *table));
      // Each offset is at a line start, and that line is exactly the chapter title followed by a
      // newline.
      EXPECT_TRUE(mark.offset == 0 || text[mark.offset - 1] == '\n') << mark.offset;
      EXPECT_EQ(text.compare(mark.offset, chapters[i].size() + 1, chapters[i] + "\n"), 0) << mark.offset;
    }
    // The panel reports the database's bookmark count in its size line and in infoBookmarks.
    ASSERT_TRUE(converter().getInfoForFile(database));
    EXPECT_NE(converter().infoSizeText->stringValue().find(u", bookmarks: " +
                                                            vlx::utf8ToUtf16(std::to_string(bookmarks.size()))),
              std::u16string::npos);
    EXPECT_EQ(converter().infoBookmarks.size(), bookmarks.size());
    // Removed so the next format's conversion writes a fresh database.
    std::filesystem::remove(database);
  }
}

TEST_F(OtherDocumentsTest, TheInformationPanelShowsAPackage) {
  launch(settings());
  std::filesystem::create_directory(files + "/letter.rtfd");
  // 12 bytes of header, 4987 'a' and the closing brace make TXT.rtf exactly 5000 bytes, shown as
  // "5 KB".
  writeFile("letter.rtfd/TXT.rtf", "{\\rtf1\\ansi " + std::string(5000 - 13, 'a') + "}");
  ASSERT_TRUE(converter().getInfoForFile(files + "/letter.rtfd"));
  EXPECT_EQ(converter().infoSizeText->stringValue(), u"5 KB");
  // A package shows as "filtered" text with the txt icon and is preset to format 1, so Convert
  // writes a Win-CE database.
  EXPECT_EQ(converter().infoEncText->stringValue(), u"filtered");
  EXPECT_EQ(converter().infoIcon->imageName(), "txt");
  EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*converter().targetFmtMenu), 1);
  ui->convertButton->sendAction();
  EXPECT_TRUE(exists(files + "/letter (Win-CE).pdb"));
}

}  // namespace
}  // namespace vlx::testing
