// Converting one file: the source encoding (fixed, guessed or asked), the
// conversion window, database names, the hand-over to HotSync Manager, and
// output files that a failure never truncates or destroys.
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>

#include <gtest/gtest.h>

#include "engine/source_sample.h"
#include "tests/app/app_fixture.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx::testing {
namespace {

class ConvertTest : public AppFixture {
 protected:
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
    converter().applicationOpenFile(path);
    backend.runPendingCalls();
  }
  bool noTemporaryFiles() {
    for (const std::string& name : folderListing())
      if (name.rfind(".vellix-", 0) == 0) return false;
    return true;
  }
  // The guess for the Czech fixture and its sureness.
  int32_t czechSureness() {
    const std::string bytes = readFile(fixture("story-cp1250.txt"));
    auto guesser = EncGuesser::initWithLangGroup(VLXLangGroupCE, VLXPlatformComputer);
    int32_t prob = 0;
    EXPECT_EQ(guesser->encodingOfString(reinterpret_cast<const uint8_t*>(bytes.data()), 1024, 0, &prob), 17);
    return prob;
  }
};

TEST_F(ConvertTest, AFixedSourceEncodingIsConvertedEvenWhenItEqualsTheTarget) {
  launch(settings({{"TargetFormat", int64_t{2}}}));
  const std::string src = writeFile("same.txt", "caf\xe9\r\n");
  convert(src);
  EXPECT_TRUE(backend.alerts.empty());
  EXPECT_EQ(readFile(files + "/same (Win-W).txt"), "caf\xe9\r\n");
  EXPECT_FALSE(ui->convertWindow->isVisible());
  EXPECT_EQ(backend.sessionsEnded, 1);
}

TEST_F(ConvertTest, AGuessThatMatchesTheTargetNeedsNoConversion) {
  launch(settings({{"SourceTextEncoding", int64_t{0}}, {"TargetFormat", int64_t{2}}, {"TargetTextEncoding", int64_t{17}},
                   {"AskNotSure", false}}));
  convert(copyFixture("story-cp1250.txt", "story.txt"));
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_EQ(backend.alerts[0].title, u"File doesn't need to be converted.");
  EXPECT_EQ(backend.alerts[0].message,
            u"File " + utf8ToUtf16(files) + u"/story (Win-CE).txt is already in the Central European - Windows encoding.");
  EXPECT_FALSE(exists(files + "/story (Win-CE).txt"));
  EXPECT_EQ(converter().filesNotConverted, 0);
}

TEST_F(ConvertTest, TheThresholdDecidesWhetherToAsk) {
  const int32_t p = czechSureness();
  const struct {
    bool ask;
    int64_t threshold;
    bool asked;
  } cases[] = {{true, p, true}, {true, p - 1, false}, {false, 100, false}};
  for (const auto& c : cases) {
    launch(settings({{"SourceTextEncoding", int64_t{0}}, {"AskNotSure", c.ask}, {"AskNotSureValue", c.threshold}}));
    backend.modalWindowsRun.clear();
    backend.modalScript.clear();
    backend.modalScript.push_back([this](Window&) { ui->askEncGoButton->sendAction(); });
    convert(copyFixture("story-cp1250.txt", "story.txt"));
    EXPECT_EQ(!backend.modalWindowsRun.empty(), c.asked) << c.threshold;
    EXPECT_TRUE(exists(files + "/story (Win-CE).pdb"));
    std::filesystem::remove(files + "/story (Win-CE).pdb");
  }
}

TEST_F(ConvertTest, TheQuestionProposesTheGuessAndItsAnswerIsTheSource) {
  launch(settings({{"SourceTextEncoding", int64_t{0}}, {"AskNotSureValue", int64_t{100}}, {"TargetFormat", int64_t{2}}}));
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

TEST_F(ConvertTest, StrippedLengthOfASample) {
  SourceSample s;
  s.charsReadForSample = 3000;
  s.docHeader.length = 100000;
  s.docHeader.version = 2;
  EXPECT_EQ(strippedASCIILength(VLXTypeDatabase, s, 40000), 1140u);
  s.docHeader.version = 1;
  EXPECT_EQ(strippedASCIILength(VLXTypeDatabase, s, 40000), 3000u);
  EXPECT_EQ(strippedASCIILength(VLXTypeText, s, 40000), 0u);
  s.docHeader.version = 2;
  s.docHeader.length = 0;  // nothing to scale by
  EXPECT_EQ(strippedASCIILength(VLXTypeDatabase, s, 40000), 3000u);
}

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
  };
  backend.alertAnswers = {1};  // .hidden is worked with as plain text
  for (const auto& c : cases) {
    convert(writeFile(c.file, "text"));
    const std::string db = readFile(files + "/" + c.output);
    ASSERT_GE(db.size(), 32u) << c.file;
    EXPECT_EQ(std::string(db.c_str()), c.name);
  }
}

TEST_F(ConvertTest, NewDatabasesGoToHotSyncManagerWhenAsked) {
  launch(settings({{"OpenInHSM", true}, {"TargetFormat", int64_t{1024}}}));
  convert(writeFile("book.txt", "text"));
  convert(copyFixture("other-a-compressed.pdb", "other.pdb"));
  ASSERT_EQ(workspace.opened.size(), 1u);
  EXPECT_EQ(workspace.opened[0].path, files + "/book (Win-CE).pdb");
  EXPECT_EQ(workspace.opened[0].application, "HotSync Manager");
  EXPECT_TRUE(workspace.opened[0].deactivate);
}

TEST_F(ConvertTest, ProgressCountsRecordsAndTurnsTheSession) {
  launch(settings({{"Compress", true}}));
  convert(writeFile("long.txt", std::string(3 * 4096 + 10, 'a')));
  const auto& progress = inMemory(ui->converter.convertProgress);
  EXPECT_FALSE(progress.indeterminate);
  EXPECT_EQ(progress.maxValue, 4);
  EXPECT_GE(backend.modalSessionRuns, 2 + 4);
}

// Failures against a file that stood at the target: it must survive whole,
// and no temporary file may be left behind.
class FailureTest : public ConvertTest {
 protected:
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

TEST_F(FailureTest, UnreadableSource) {
  std::filesystem::create_directory(files + "/book.txt");  // a folder is no text file
  convert(files + "/book.txt");
  expectTargetKept(u"Error opening file.");
}

TEST_F(FailureTest, CharactersThatDoNotConvert) {
  launch(settings({{"SourceTextEncoding", int64_t{169}}}));
  convert(writeFile("book.txt", "bad \xff\xfe UTF-8"));
  expectTargetKept(u"Error converting characters.");
}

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
