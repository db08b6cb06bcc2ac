// Converting one file: the source encoding (fixed, guessed or asked), the
// conversion window, database names, the hand-over to HotSync Manager, and
// output files that a failure never truncates or destroys.
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

class ConvertTest : public AppFixture {
 protected:
  // Returns the base settings with fixed source and target encodings. Each entry of `extra`
  // replaces the base entry with the same key, and keys the base lacks are added.
  DefaultsDictionary settings(DefaultsDictionary extra = {}) {
    DefaultsDictionary s = {{"VersionID", int64_t{19}},          {"SourceTextEncoding", int64_t{10}},
                            {"SourceVellixEncoding", int64_t{17}}, {"TargetVellixEncoding", int64_t{17}},
                            {"TargetTextEncoding", int64_t{10}},   {"TargetFormat", int64_t{1}},
                            {"LanguageGroup", int64_t{1}}};
    for (auto& [k, v] : extra) s[k] = v;
    return s;
  }
  // Converts `path` as a group of its own.
  void convert(const std::string& path) {
    // Running the pending calls right after a single open ends the group before any other file can
    // join it.
    converter().applicationOpenFile(path);
    backend.runPendingCalls();
  }
  // Checks for leftovers from writing: a name starting with ".vellix-" would be a temporary file
  // left behind. rfind(prefix, 0) == 0 is a prefix test.
  bool noTemporaryFiles() {
    for (const std::string& name : folderListing())
      if (name.rfind(".vellix-", 0) == 0) return false;
    return true;
  }
  // The guess for the Czech fixture and its sureness.
  int32_t czechSureness() {
    // Asks the guesser the converter's own question on the fixture's first 1024 bytes. The
    // threshold cases can then sit exactly at, and one below, the sureness it reports.
    const std::string bytes = readFile(fixture("story-cp1250.txt"));
    auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
    int32_t prob = 0;
    EXPECT_EQ(guesser->encodingOfString(reinterpret_cast<const uint8_t*>(bytes.data()), 1024, 0, &prob), 17);
    return prob;
  }
};

// Settings() gives source and target text encodings both 10. The file is still run through the
// conversion: no alert is shown, the bytes come out unchanged and the session ends once.
TEST_F(ConvertTest, AFixedSourceEncodingIsConvertedEvenWhenItEqualsTheTarget) {
  launch(settings({{"TargetFormat", int64_t{2}}}));
  const std::string src = writeFile("same.txt", "caf\xe9\r\n");
  convert(src);
  EXPECT_TRUE(backend.alerts.empty());
  EXPECT_EQ(readFile(files + "/same (Win-W).txt"), "caf\xe9\r\n");
  EXPECT_FALSE(ui->convertWindow->isVisible());
  EXPECT_EQ(backend.sessionsEnded, 1);
}

// AskNotSure is off, so no question is shown. The guess equals the target text encoding, so only
// an informational alert appears. Nothing is written, and the file does not count as not
// converted.
TEST_F(ConvertTest, AGuessThatMatchesTheTargetNeedsNoConversion) {
  launch(settings({{"SourceTextEncoding", int64_t{0}}, {"TargetFormat", int64_t{2}}, {"TargetTextEncoding", int64_t{17}},
                   {"AskNotSure", false}}));
  convert(copyFixture("story-cp1250.txt", "story.txt"));
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_EQ(backend.alerts[0].title, u"File doesn't need to be converted.");
  // The file handed over leads the described message.
  EXPECT_EQ(backend.alerts[0].message, utf8ToUtf16(files) + u"/story.txt\n\nFile " + utf8ToUtf16(files) +
                                           u"/story (Win-CE).txt is already in the Central European - Windows encoding.");
  EXPECT_FALSE(exists(files + "/story (Win-CE).txt"));
  EXPECT_EQ(converter().filesNotConverted, 0);
}

// With asking on, a threshold equal to the sureness asks and one below it does not, so the
// question comes when sureness is at or below the threshold. With asking off, even a threshold of
// 100 never asks.
TEST_F(ConvertTest, TheThresholdDecidesWhetherToAsk) {
  const int32_t p = czechSureness();
  const struct {
    bool ask;
    int64_t threshold;
    bool asked;
  } cases[] = {{true, p, true}, {true, p - 1, false}, {false, 100, false}};
  for (const auto& c : cases) {
    launch(settings({{"SourceTextEncoding", int64_t{0}}, {"AskNotSure", c.ask}, {"AskNotSureValue", c.threshold}}));
    // Each case relaunches and clears the script and the record, so an unused Go from a case that
    // did not ask cannot answer the next one.
    backend.modalWindowsRun.clear();
    backend.modalScript.clear();
    backend.modalScript.push_back([this](Window&) { ui->askEncGoButton->sendAction(); });
    convert(copyFixture("story-cp1250.txt", "story.txt"));
    EXPECT_EQ(!backend.modalWindowsRun.empty(), c.asked) << c.threshold;
    EXPECT_TRUE(exists(files + "/story (Win-CE).pdb"));
    // The output is removed so the next case does not meet a Replace question.
    std::filesystem::remove(files + "/story (Win-CE).pdb");
  }
}

// The pop-up first shows the guess, tag 17. The user switches to tag 16, and that choice becomes
// the source shown in fromEncText; the output name follows the target text encoding of settings().
TEST_F(ConvertTest, TheQuestionProposesTheGuessAndItsAnswerIsTheSource) {
  launch(settings({{"SourceTextEncoding", int64_t{0}}, {"AskNotSureValue", int64_t{100}}, {"TargetFormat", int64_t{2}}}));
  converter().allowLoss = true;  // Czech letters are not all Western
  backend.modalScript.push_back([this](Window&) {
    EXPECT_EQ(NSPopupButtonVellixEnc::tagOfSelectedItem(*ui->dialogs.askEncWinEncMenu), 17);
    pickTag(inMemory(ui->dialogs.askEncWinEncMenu), 16);
    ui->askEncGoButton->sendAction();
  });
  convert(copyFixture("story-cp1250.txt", "story.txt"));
  EXPECT_EQ(ui->converter.fromEncText->stringValue(), u"Central European - ISO");
  EXPECT_TRUE(exists(files + "/story (Win-W).txt"));
}

TEST_F(ConvertTest, StoppingAtTheQuestionWritesNothingAndTheGroupGoesOn) {
  launch(settings({{"SourceTextEncoding", int64_t{0}}, {"AskNotSureValue", int64_t{100}}}));
  const std::string existing = writeFile("story (Win-CE).pdb", "old");
  backend.alertAnswers = {1};  // Replace
  backend.modalScript.push_back([this](Window&) { ui->askEncStopButton->sendAction(); });
  backend.modalScript.push_back([this](Window&) { ui->askEncGoButton->sendAction(); });
  converter().applicationOpenFile(copyFixture("story-cp1250.txt", "story.txt"));
  converter().applicationOpenFile(writeFile("next.txt", "plain"));
  backend.runPendingCalls();
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"Replace existing file?"});
  EXPECT_EQ(readFile(existing), "old");
  EXPECT_FALSE(ui->convertWindow->isVisible());
  EXPECT_TRUE(exists(files + "/next (Win-CE).pdb"));
  EXPECT_TRUE(noTemporaryFiles());
}

// Searches the bytes 0x80 to 0xFF for one whose 8-byte run makes the guesser return -2. With that
// undecidable guess, the question proposes encoding 17 and leaves the sureness text empty.
TEST_F(ConvertTest, AnUndecidableGuessProposesTheGroupsBasicEncoding) {
  // A byte no Central European letter claims makes the guess undecidable.
  auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
  std::string undecidable;
  for (int b = 0x80; b <= 0xFF && undecidable.empty(); ++b) {
    const std::string sample(8, static_cast<char>(b));
    if (guesser->encodingOfString(reinterpret_cast<const uint8_t*>(sample.data()), 8, 0, nullptr) == -2)
      undecidable = sample;
  }
  ASSERT_FALSE(undecidable.empty());
  launch(settings({{"SourceTextEncoding", int64_t{0}}}));
  VLXEnc proposed = 0;
  backend.modalScript.push_back([&](Window&) {
    proposed = ui->dialogs.askEncEncoding;
    EXPECT_EQ(ui->dialogs.askEncWinMsgField->stringValue(), u"");  // sureness 0
    ui->askEncGoButton->sendAction();
  });
  convert(writeFile("odd.txt", undecidable));
  EXPECT_EQ(proposed, 17);
}

// The name is read as a C string from the database's first bytes, so it ends at the first NUL.
// Forty digits are cut to 31 characters, and ".hidden" gives an empty name. The answer 1 accepts
// working with .hidden as plain text.
TEST_F(ConvertTest, DatabaseNamesComeFromTheFileName) {
  launch(settings());
  const struct {
    const char* file;
    const char* output;
    std::string name;
  } cases[] = {
      {"My Novel.final.txt", "My Novel.final (Win-CE).pdb", "My Novel.final"},
      {"0123456789012345678901234567890123456789.txt", "0123456789012345678901234567890123456789 (Win-CE).pdb",
       "0123456789012345678901234567890"},
      {".hidden", ".hidden (Win-CE).pdb", ""},
      // The 31st character is the first half of a surrogate pair: the cut
      // leaves the pair out whole rather than encode half of it.
      {"012345678901234567890123456789\xF0\x9F\x98\x80z.txt",
       "012345678901234567890123456789\xF0\x9F\x98\x80z (Win-CE).pdb", "012345678901234567890123456789"},
  };
  backend.alertAnswers = {1};  // .hidden is worked with as plain text
  for (const auto& c : cases) {
    convert(writeFile(c.file, "text"));
    const std::string db = readFile(files + "/" + c.output);
    // Requiring 32 bytes keeps c_str within data read from the file.
    ASSERT_GE(db.size(), 32u) << c.file;
    EXPECT_EQ(std::string(db.c_str()), c.name);
  }
}

// A source whose name is as long as a name can be: the output's name, longer
// by its suffix, is shortened to fit rather than failing to be made.
TEST_F(ConvertTest, AnOutputNameTooLongForTheFileSystemIsShortened) {
  launch(settings());
  std::string name;
  // The stem is 123 two-byte characters plus "a", which is 247 bytes. The suffix " (Win-CE).pdb"
  // is 13 bytes and 247 + 13 = 260, over 255. The stem is therefore cut to 242 bytes, exactly 121
  // whole characters, giving 242 + 13 = 255.
  for (int i = 0; i < 123; ++i) name += "\xC5\xBE";  // ž: 246 bytes
  const std::string src = writeFile(name + "a.txt", "text");  // 251 bytes
  convert(src);
  EXPECT_TRUE(backend.alerts.empty()) << (backend.alerts.empty() ? "" : utf16ToUtf8(backend.alerts[0].title));
  const std::string output = name.substr(0, 242) + " (Win-CE).pdb";
  EXPECT_TRUE(exists(files + "/" + output));
  EXPECT_EQ(converter().filesNotConverted, 0);
}

// Only the database made from text is handed to HotSync Manager, with deactivate set. Converting
// other.pdb adds no second entry.
TEST_F(ConvertTest, NewDatabasesGoToHotSyncManagerWhenAsked) {
  launch(settings({{"OpenInHSM", true}, {"TargetFormat", int64_t{1024}}}));
  convert(writeFile("book.txt", "text"));
  convert(copyFixture("other-a-compressed.pdb", "other.pdb"));
  ASSERT_EQ(workspace.opened.size(), 1u);
  EXPECT_EQ(workspace.opened[0].path, files + "/book (Win-CE).pdb");
  EXPECT_EQ(workspace.opened[0].application, "HotSync Manager");
  EXPECT_TRUE(workspace.opened[0].deactivate);
}

// The text is three blocks of 4096 bytes plus 10 more, which makes four records and a progress
// maximum of 4. The modal session turns at least once per record, plus twice more.
TEST_F(ConvertTest, ProgressCountsRecordsAndTurnsTheSession) {
  launch(settings({{"Compress", true}}));
  convert(writeFile("long.txt", std::string(3 * 4096 + 10, 'a')));
  const auto& progress = inMemory(ui->converter.convertProgress);
  EXPECT_FALSE(progress.indeterminate);
  EXPECT_EQ(progress.maxValue, 4);
  EXPECT_GE(backend.modalSessionRuns, 2 + 4);
}

TEST_F(ConvertTest, EveryAlertAboutAFileNamesIt) {
  launch(settings({{"TargetFormat", int64_t{1024}}}));
  std::filesystem::create_directory(files + "/folder.txt");
  std::filesystem::create_directory(files + "/taken (Win-CE).pdb");  // the output cannot take its place
  const std::string tooLong = files + "/" + std::string(1100, 'x') + ".txt";
  const struct {
    std::string path;
    std::u16string title;
    std::u16string message;  // what follows the path
    std::string named;       // the file named, when not `path`
  } cases[] = {
      {files + "/folder.txt", u"Error opening file.", u"", ""},
      {files + "/missing.txt", u"Error opening file.", u"", ""},
      {writeFile("fake.pdb", "no database"), u"This file isn't Vellix.", u"It might be another type of electronic text.",
       ""},
      {writeFile("bad.pdb", std::string(60, '\0') + "TEXtREAd" + std::string(10, '\0')),
       u"File is in unknown format or it may be damaged.", u"", ""},
      {tooLong, u"Error reading file, file is probably damaged.", u"", ""},
      {writeFile("taken.txt", "text"), u"Error opening file.", u"", files + "/taken (Win-CE).pdb"},
      {writeFile("notes.md", "text"), u"Work with unsupported file type?",
       u"This file doesn't have any of the supported extensions (.txt or .pdb for example). Do you want to work "
       u"with it like with a plain text file?",
       ""},
  };
  // One group, as several bad files dropped together.
  for (const auto& c : cases) converter().applicationOpenFile(c.path);
  // Every alert takes the next answer in order. The 1s answer the error alerts and replace the
  // folder-blocked target; the final 0 declines the .md question.
  backend.alertAnswers = {1, 1, 1, 1, 1, 1, 1, 0};  // Replace the folder; not the .md file
  backend.runPendingCalls();
  std::vector<HeadlessBackend::Alert> alerts;
  // Replace questions are dropped so that alerts[i] lines up with cases[i]. Each remaining message
  // is the named path, followed by "\n\n" and the text when there is any.
  for (const auto& a : backend.alerts)
    if (a.title != u"Replace existing file?") alerts.push_back(a);
  ASSERT_EQ(alerts.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::u16string named = utf8ToUtf16(c.named.empty() ? c.path : c.named);
    EXPECT_EQ(alerts[i].title, c.title) << i;
    EXPECT_EQ(alerts[i].message, c.message.empty() ? named : named + u"\n\n" + c.message) << i;
  }
}

// The information panel's failure alert also begins with the file's path and a blank line.
TEST_F(ConvertTest, TheInformationPanelsAlertsNameTheFile) {
  launch(settings());
  const std::string fake = writeFile("fake.pdb", "no database");
  EXPECT_FALSE(converter().getInfoForFile(fake));
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_EQ(backend.alerts[0].title, u"This file isn't Vellix.");
  EXPECT_EQ(backend.alerts[0].message.rfind(utf8ToUtf16(fake) + u"\n\n", 0), 0u);
}

// Failures against a file that stood at the target: it must survive whole,
// and no temporary file may be left behind.
class FailureTest : public ConvertTest {
 protected:
  // Every failure test starts with a target holding known bytes. expectTargetKept then proves that
  // it was neither truncated nor replaced.
  void SetUp() override {
    launch(settings({{"TargetFormat", int64_t{1}}}));
    existing = writeFile("book (Win-CE).pdb", "the old database");
  }
  void expectTargetKept(const std::u16string& alertTitle) {
    EXPECT_EQ(readFile(existing), "the old database");
    EXPECT_TRUE(noTemporaryFiles());
    ASSERT_FALSE(backend.alerts.empty());
    EXPECT_EQ(backend.alerts.back().title, alertTitle);
    EXPECT_EQ(converter().filesNotConverted, 1);
  }
  std::string existing;
};

// A folder at the source path fails on opening, before the target is touched.
TEST_F(FailureTest, UnreadableSource) {
  std::filesystem::create_directory(files + "/book.txt");  // a folder is no text file
  convert(files + "/book.txt");
  expectTargetKept(u"Error opening file.");
}

// Relaunching with source encoding 169 makes the invalid bytes \xff\xfe fail character conversion.
TEST_F(FailureTest, CharactersThatDoNotConvert) {
  launch(settings({{"SourceTextEncoding", int64_t{169}}}));
  convert(writeFile("book.txt", "bad \xff\xfe UTF-8"));
  expectTargetKept(u"Error converting characters.");
}

// Files are limited to 2000 bytes, and SIGXFSZ is ignored so an oversized write returns an error
// instead of ending the process. Compression is off so 20000 bytes of output pass the limit. Both
// the limit and the handler are restored before checking.
TEST_F(FailureTest, WriteFailure) {
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 2000;
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  launch(settings({{"Compress", false}}));
  convert(writeFile("book.txt", std::string(20000, 'x')));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  expectTargetKept(u"Error writing file, disk may be full.");
}

// A 16 KiB tmpfs stands in for a full disk, and the test is skipped where mounting is not
// permitted. `files` and `existing` are moved onto it first, so the target and the temporary file
// compete for the same space.
TEST_F(FailureTest, DiskFull) {
  const std::string disk = files + "/disk";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0) GTEST_SKIP() << "cannot mount a small file system here";
  files = disk;
  existing = writeFile("book (Win-CE).pdb", "the old database");
  launch(settings({{"Compress", false}}));
  // The source takes half of the disk; its stored copy cannot fit beside it.
  convert(writeFile("book.txt", std::string(8000, 'y')));
  expectTargetKept(u"Error writing file, disk may be full.");
  EXPECT_EQ(umount(disk.c_str()), 0);
}

// A folder at the output's name cannot be replaced, even when the user said
// Replace: the output cannot be made (no write error), and the folder stays.
TEST_F(FailureTest, AFolderAtTheOutputsName) {
  // The target becomes a folder with a file inside. Even after Replace, the output cannot take its
  // place: the error alert names the target, and the folder's contents remain.
  std::filesystem::remove(existing);
  std::filesystem::create_directory(existing);
  writeFile("book (Win-CE).pdb/inside.txt", "kept");
  backend.alertAnswers = {1};  // Replace
  convert(writeFile("book.txt", "text"));
  EXPECT_EQ(alertTitles(), (std::vector<std::u16string>{u"Replace existing file?", u"Error opening file."}));
  EXPECT_EQ(backend.alerts.back().message, utf8ToUtf16(existing));
  EXPECT_EQ(readFile(existing + "/inside.txt"), "kept");
  EXPECT_TRUE(noTemporaryFiles());
  EXPECT_EQ(converter().filesNotConverted, 1);
}

// With the same encoding as source and target, the output name equals the source's name. The
// result must still carry "TEXtREAd" at bytes 60 to 67 and equal the original byte for byte.
TEST_F(FailureTest, ReplacingTheSourceItself) {
  // A database re-encoded into its own encoding keeps its name: the source
  // is read whole before the new file takes its place.
  std::filesystem::remove(existing);
  const std::string book = copyFixture("other-a-compressed.pdb", "book (Win-CE).pdb");
  const std::string before = readFile(book);
  backend.alertAnswers = {1};  // Replace
  convert(book);
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"Replace existing file?"});
  const std::string after = readFile(book);
  EXPECT_GT(after.size(), 78u);
  EXPECT_EQ(after.substr(60, 8), "TEXtREAd");
  EXPECT_TRUE(noTemporaryFiles());
  EXPECT_EQ(converter().filesNotConverted, 0);
  EXPECT_TRUE(after == before);  // the same text in the same encoding
}

// Only the permission bits are compared (masked by 07777), so the file type bits play no part. The
// content check proves that the file was really replaced.
TEST_F(FailureTest, ReplacedFilesKeepTheirMode) {
  chmod(existing.c_str(), 0640);
  backend.alertAnswers = {1};
  convert(writeFile("book.txt", "text"));
  struct stat st {};
  ASSERT_EQ(stat(existing.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(readFile(existing), "the old database");
}

}  // namespace
}  // namespace vlx::testing

namespace vlx::testing {
namespace {

// "Hello, world! This is a «test» — a check…" in Russian, as UTF-8.
const char kRussian[] =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! \xD0\xAD\xD1\x82\xD0\xBE "
    "\xC2\xAB\xD1\x82\xD0\xB5\xD1\x81\xD1\x82\xC2\xBB \xE2\x80\x94 \xD0\xBF\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB5"
    "\xD1\x80\xD0\xBA\xD0\xB0\xE2\x80\xA6\n";

class LossTest : public ConvertTest {
 protected:
  // Fixes the source text encoding at 169 on top of settings(); entries in `extra` override by
  // key.
  DefaultsDictionary russianToCentralEuropean(DefaultsDictionary extra = {}) {
    DefaultsDictionary s = settings({{"SourceTextEncoding", int64_t{169}}});
    for (auto& [k, v] : extra) s[k] = v;
    return s;
  }
};

// The first answer replaces the existing file. A case with an answer adds it for the loss
// question, and -1 picks the other button. Without one, the default "Don't Convert" is taken and
// "kept" survives. With allowLoss set beforehand, no question is asked and the file is written.
TEST_F(LossTest, AConversionThatLosesCharactersIsAskedAboutAndKeptByDefault) {
  const struct {
    const char* name;
    std::optional<int> answer;  // nothing: the default button
    bool allowLoss;
    bool asked;
    bool written;
  } cases[] = {
      {"default answer", std::nullopt, false, true, false},
      {"convert anyway", -1, false, true, true},
      {"allowed beforehand", std::nullopt, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    launch(russianToCentralEuropean());
    converter().allowLoss = c.allowLoss;
    backend.alerts.clear();
    backend.alertAnswers = {1};  // Replace the existing file
    if (c.answer) backend.alertAnswers.push_back(*c.answer);
    const std::string existing = writeFile("privet (Win-CE).pdb", "kept");
    convert(writeFile("privet.txt", kRussian));
    // A case that asks shows two alerts, Replace and then the loss question; otherwise Replace
    // alone appears.
    ASSERT_EQ(backend.alerts.size(), c.asked ? 2u : 1u);
    if (c.asked) {
      const auto& alert = backend.alerts[1];
      EXPECT_EQ(alert.title, u"Some characters of privet.txt cannot be written in Central European - Windows.");
      EXPECT_NE(alert.message.find(u"24 characters would become \"?\"."), std::u16string::npos) << utf16ToUtf8(alert.message);
      EXPECT_NE(alert.message.find(u"Among them: \u041F \u0440 \u0438"), std::u16string::npos);
      EXPECT_NE(alert.message.find(u"Cyrillic - Windows"), std::u16string::npos);
      EXPECT_EQ(alert.defaultButton, u"Don't Convert");
      EXPECT_TRUE(alert.hasOther);
    }
    EXPECT_EQ(readFile(existing) == "kept", !c.written);
    EXPECT_EQ(converter().filesNotConverted, c.written ? 0 : 1);
    EXPECT_TRUE(noTemporaryFiles());
    std::filesystem::remove(existing);
  }
}

// Target 33 holds the Cyrillic letters, so the database is written silently. Converting it back to
// text in the settings' text target loses letters, is asked about and writes nothing, and the
// message suggests UTF-8. The information panel's Convert raises the same question.
TEST_F(LossTest, ADatabaseIntoATextEncodingThatLacksItsLettersAndTheInfoPanelAsk) {
  // A Cyrillic database, written without loss.
  launch(russianToCentralEuropean({{"TargetVellixEncoding", int64_t{33}}}));
  convert(writeFile("privet.txt", kRussian));
  ASSERT_TRUE(backend.alerts.empty());
  const std::string database = files + "/privet (Win-Cy).pdb";
  ASSERT_TRUE(std::filesystem::exists(database));

  // Back to text in Western - Windows: asked, and not written.
  backend.alerts.clear();
  launch(russianToCentralEuropean({{"SourceVellixEncoding", int64_t{33}}, {"TargetFormat", int64_t{2}}}));
  convert(database);
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_EQ(backend.alerts[0].title, u"Some characters of privet (Win-Cy).pdb cannot be written in Western - Windows/Palm.");
  // UTF-8 holds every character of a text file.
  EXPECT_NE(backend.alerts[0].message.find(u"Unicode - UTF-8"), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(files + "/privet (Win-W).txt"));

  // The information panel's Convert asks the same.
  backend.alerts.clear();
  ASSERT_TRUE(converter().getInfoForFile(database));
  pickTag(inMemory(converter().targetFmtMenu), 2);
  pickTag(inMemory(converter().targetEncMenu), 10);
  ui->convertButton->sendAction();
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_NE(backend.alerts[0].title.find(u"cannot be written in Western"), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(files + "/privet (Win-W).txt"));
}

// The letters and the no-break space keep single bytes of target encoding 16, while the quotes,
// dash and ellipsis become ASCII without any question. Compression is off so the expected bytes
// can be found in the database file.
TEST_F(LossTest, TypographicCharactersTakeTheirPlainFormsWithoutAQuestion) {
  // Quotes, dash, ellipsis and a no-break space in Central European ISO.
  launch(russianToCentralEuropean({{"TargetVellixEncoding", int64_t{16}}, {"Compress", false}}));
  convert(writeFile("quotes.txt", "\xE2\x80\x9E" "Ano\xE2\x80\x9C \xE2\x80\x94 \xC5\xA1\xC4\x8D\xC2\xA0" "a\xE2\x80\xA6\n"));
  EXPECT_TRUE(backend.alerts.empty());
  const std::string db = readFile(files + "/quotes (ISO-CE).pdb");
  EXPECT_NE(db.find("\"Ano\" - \xB9\xE8\xA0" "a...\n"), std::string::npos);
}

}  // namespace
}  // namespace vlx::testing
