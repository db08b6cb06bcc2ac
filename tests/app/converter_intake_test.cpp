// File intake: groups, their order, the Option key, AutoQuit, the target
// format rules and the questions asked before a file is converted.
#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"

namespace vlx::testing {
namespace {

// Fixture for file-intake tests; each test launches the converter with chosen settings and records
// what it converts through the onConverted hook.
class IntakeTest : public AppFixture {
 protected:
  // Fixed encodings, so that no guess is asked about.
  DefaultsDictionary settings(int64_t targetFormat, bool autoQuit = true) {
    return {{"VersionID", int64_t{19}},          {"SourceTextEncoding", int64_t{10}},
            {"SourceVellixEncoding", int64_t{17}}, {"TargetVellixEncoding", int64_t{17}},
            {"TargetTextEncoding", int64_t{10}},   {"TargetFormat", targetFormat},
            {"AutoQuit", autoQuit}};
  }
  // Writes a small plain-text file under the fixture's files folder and returns its path; names
  // with a .txt extension are taken as supported text sources.
  std::string text(const std::string& name) { return writeFile(name, "Plain words.\n"); }
  // The tests call this after each launch, since the hook is set on whatever converter() returns
  // at the time of the call.
  void recordConversions() {
    converter().onConverted = [this](const std::string& source, const std::string& output) {
      converted.push_back(source);
      outputs.push_back(output);
    };
  }
  // Parallel to outputs: entry i of converted is the source whose written file is entry i of
  // outputs.
  std::vector<std::string> converted;
  std::vector<std::string> outputs;
};

TEST_F(IntakeTest, LaunchFilesFormOneGroupConvertedInOrderThenAutoQuit) {
  for (bool autoQuit : {true, false}) {
    // The names are deliberately unsorted (c, a, b), so the check below proves the group keeps the
    // order given at launch rather than sorting it.
    const std::vector<std::string> launchFiles = {text("c.txt"), text("a.txt"), text("b.txt")};
    launch(settings(1, autoQuit), launchFiles);
    recordConversions();
    // The quit flag is taken from AutoQuit at launch, before any file of the group has been
    // converted.
    EXPECT_EQ(converter().quitAfterFinishingFileGroup, autoQuit);
    // Conversion happens only when the queued calls run, not inside launch.
    backend.runPendingCalls();
    EXPECT_EQ(converted, launchFiles);
    // Under target format 1 a text source becomes a database beside it, named by its stem plus "
    // (Win-CE).pdb".
    EXPECT_EQ(outputs[0], files + "/c (Win-CE).pdb");
    EXPECT_EQ(backend.terminateCount, autoQuit ? 1 : 0) << autoQuit;
    EXPECT_FALSE(converter().fileGroup);
    // Reset counters and records, and delete the three outputs, so the second pass does not run
    // into the "Replace existing file?" question for names left by the first.
    backend.terminateCount = 0;
    converted.clear();
    outputs.clear();
    for (const char* out : {"c", "a", "b"}) std::filesystem::remove(files + "/" + out + " (Win-CE).pdb");
  }
}

TEST_F(IntakeTest, OpenPanelFilesArriveInReversedOrderAndNeverQuit) {
  launch(settings(1, true));
  recordConversions();
  const std::string a = text("A.txt"), b = text("B.txt"), c = text("C.txt");
  // One answer holding three files is queued for the next run of the open panel.
  openPanel.answers.push_back({a, b, c});
  converter().open(nullptr);
  EXPECT_EQ(openPanel.runs, std::vector<bool>{true});
  backend.runPendingCalls();
  // Files chosen in the panel are converted last-first, c then b then a, and even with AutoQuit
  // on, a panel group never terminates the program.
  EXPECT_EQ(converted, (std::vector<std::string>{c, b, a}));
  EXPECT_EQ(backend.terminateCount, 0);
}

TEST_F(IntakeTest, OptionShowsTheFirstFileAndKeepsTheQuitForTheNextGroup) {
  const std::string first = text("first.txt"), second = text("second.txt");
  // Option is held while the launch group is handled: the first file is shown in the information
  // window instead of being converted, and the rest of the group is dropped.
  backend.modifierFlags = kOptionKeyMask;
  launch(settings(1, true), {first, second});
  recordConversions();
  backend.runPendingCalls();
  EXPECT_TRUE(ui->infoWindow->isVisible());
  EXPECT_EQ(*converter().infoWinFile, first);
  EXPECT_TRUE(converted.empty());
  EXPECT_EQ(backend.terminateCount, 0);

  // With Option released, a new file forms its own group; it is converted and the quit owed to the
  // launch group's AutoQuit happens now, once.
  backend.modifierFlags = 0;
  converter().applicationOpenFile(second);
  backend.runPendingCalls();
  EXPECT_EQ(converted, std::vector<std::string>{second});
  EXPECT_EQ(backend.terminateCount, 1);
}

// Rule 1 always writes a database and rule 2 always writes text; 1024 turns each file into the
// other kind (book.pdb to text, notes.txt to a database) and 1025 keeps each file's own kind.
TEST_F(IntakeTest, TargetFormatRules) {
  const std::string pdb = copyFixture("other-a-compressed.pdb", "book.pdb");
  const std::string txt = text("notes.txt");
  const struct {
    int64_t rule;
    const char* pdbResult;
    const char* txtResult;
  } cases[] = {
      {1, "book (Win-CE).pdb", "notes (Win-CE).pdb"},
      {2, "book (Win-W).txt", "notes (Win-W).txt"},
      {1024, "book (Win-W).txt", "notes (Win-CE).pdb"},
      {1025, "book (Win-CE).pdb", "notes (Win-W).txt"},
  };
  for (const auto& c : cases) {
    launch(settings(c.rule, false));
    converter().allowLoss = true;  // the database's letters are not all Western
    recordConversions();
    // Both files are handed over before the queued calls run, and outputs follow the order they
    // were handed over.
    converter().applicationOpenFile(pdb);
    converter().applicationOpenFile(txt);
    backend.runPendingCalls();
    EXPECT_EQ(outputs, (std::vector<std::string>{files + "/" + c.pdbResult, files + "/" + c.txtResult})) << c.rule;
    // Removing the outputs keeps later cases from hitting a replace question, since rules 2 and
    // 1024 both produce "book (Win-W).txt".
    for (const std::string& out : outputs) std::filesystem::remove(out);
    outputs.clear();
  }
}

TEST_F(IntakeTest, AskedFormats) {
  // 1027 asks once, even for a single file; 1026 asks for every file, naming it.
  launch(settings(1027, false));
  recordConversions();
  // Each queued answer is the index of the button pressed for the next alert, in order.
  backend.alertAnswers = {0};  // Text File
  converter().applicationOpenFile(text("one.txt"));
  backend.runPendingCalls();
  ASSERT_EQ(backend.alerts.size(), 1u);
  EXPECT_EQ(backend.alerts[0].title, u"Choose target format.");
  EXPECT_EQ(backend.alerts[0].message, u"Choose target format for multiple files.");
  // Both answers write a file: neither is the cancelling one.
  EXPECT_TRUE(backend.alerts[0].choice);
  EXPECT_EQ(outputs, std::vector<std::string>{files + "/one (Win-W).txt"});

  launch(settings(1026, false));
  recordConversions();
  // The records are cleared only now, so the single-file check above is not mixed into this group.
  outputs.clear();
  backend.alerts.clear();
  // Answer 1 picks the database and 0 picks text, so x, y and z become pdb, txt and pdb.
  backend.alertAnswers = {1, 0, 1};
  const std::vector<std::string> group = {text("x.txt"), text("y.txt"), text("z.txt")};
  for (const std::string& f : group) converter().applicationOpenFile(f);
  backend.runPendingCalls();
  ASSERT_EQ(backend.alerts.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(backend.alerts[i].message, u"Choose target format for file " + utf8ToUtf16(group[i]) + u".");
  EXPECT_EQ(outputs, (std::vector<std::string>{files + "/x (Win-CE).pdb", files + "/y (Win-W).txt",
                                               files + "/z (Win-CE).pdb"}));
}

TEST_F(IntakeTest, UnsupportedFilesAreAskedAbout) {
  launch(settings(1, false));
  recordConversions();
  const std::string readme = text("README"), other = text("LICENSE"), after = text("after.txt");
  // README and LICENSE have no extension, so each raises the question; answering Cancel skips only
  // that file, and after.txt is still converted.
  backend.alertAnswers = {1, 0};  // README: OK; LICENSE: Cancel
  for (const std::string& f : {readme, other, after}) converter().applicationOpenFile(f);
  backend.runPendingCalls();
  EXPECT_EQ(alertTitles(), (std::vector<std::u16string>{u"Work with unsupported file type?",
                                                        u"Work with unsupported file type?"}));
  // Unlike the target-format question, this alert offers an answer that cancels the file.
  EXPECT_FALSE(backend.alerts[0].choice);
  EXPECT_EQ(converted, (std::vector<std::string>{readme, after}));
  // Only the cancelled LICENSE counts as not converted.
  EXPECT_EQ(converter().filesNotConverted, 1);
}

TEST_F(IntakeTest, MissingZentraSettingSkipsDatabaseTargetsOnly) {
  setZentra(17);
  DefaultsDictionary s = settings(1024, false);
  s.erase("TargetVellixEncoding");
  // The target database encoding is given as zero rather than a value.
  s["TargetVellixEncoding"] = int64_t{0};
  launch(s);
  converter().allowLoss = true;  // the database's letters are not all Western
  recordConversions();
  // Deleting the Zentra domain after launch leaves the setting missing at conversion time; under
  // rule 1024 the two text files would become databases, so each raises the alert and is skipped,
  // while book.pdb becomes text and is converted.
  ASSERT_TRUE(other.removePersistentDomainForName(zentra::kCurrentDomain));
  const std::string pdb = copyFixture("other-a-compressed.pdb", "book.pdb");
  const std::string t1 = text("t1.txt"), t2 = text("t2.txt");
  for (const std::string& f : {t1, pdb, t2}) converter().applicationOpenFile(f);
  backend.runPendingCalls();
  EXPECT_EQ(alertTitles(), (std::vector<std::u16string>{u"The Zentra preferences couldn't be found.",
                                                        u"The Zentra preferences couldn't be found."}));
  EXPECT_EQ(converted, std::vector<std::string>{pdb});
  // The missing setting also opens the preferences window.
  EXPECT_TRUE(ui->prefsWindow->isVisible());
}

TEST_F(IntakeTest, ReplaceQuestionAndLongPaths) {
  launch(settings(1, false));
  recordConversions();
  const std::string kept = text("kept.txt");
  const std::string existing = writeFile("kept (Win-CE).pdb", "old contents");
  // A path of 1100 x's that does not exist, well past the source length limit; it yields the read
  // error and counts as not converted.
  const std::string tooLong = "/" + std::string(1100, 'x') + ".txt";
  const std::string next = text("next.txt");
  backend.alertAnswers = {0};  // Cancel the replacement
  for (const std::string& f : {kept, tooLong, next}) converter().applicationOpenFile(f);
  backend.runPendingCalls();
  ASSERT_EQ(backend.alerts.size(), 2u);
  EXPECT_EQ(backend.alerts[0].title, u"Replace existing file?");
  EXPECT_EQ(backend.alerts[0].message, u"File " + utf8ToUtf16(existing) + u" already exists.");
  EXPECT_EQ(backend.alerts[1].title, u"Error reading file, file is probably damaged.");
  // Cancelling the replacement leaves the existing output untouched, and kept.txt counts as not
  // converted alongside the long path, giving two.
  EXPECT_EQ(readFile(existing), "old contents");
  EXPECT_EQ(converted, std::vector<std::string>{next});
  EXPECT_EQ(converter().filesNotConverted, 2);
}

TEST_F(IntakeTest, OptionKeepsTheGroupWhileTheFileIsShown) {
  // A file handed over while the information panel asks its question joins
  // the group shown and is dropped with it: nothing is converted and the
  // program does not quit.
  const std::string readme = text("README"), late = text("late.txt");
  backend.modifierFlags = kOptionKeyMask;
  launch(settings(1, true), {readme});
  recordConversions();
  bool handedOver = false;
  // Runs while the unsupported-file question is showing, so late.txt arrives mid-group; the flag
  // hands it over only once.
  backend.onAlert = [&] {
    if (!handedOver) converter().applicationOpenFile(late);
    handedOver = true;
  };
  backend.runPendingCalls();
  ASSERT_TRUE(handedOver);
  EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"Work with unsupported file type?"});
  EXPECT_EQ(*converter().infoWinFile, readme);
  EXPECT_TRUE(converted.empty());
  EXPECT_FALSE(converter().fileGroup);
  EXPECT_EQ(backend.terminateCount, 0);
}

// A folder chain under `root` holding a file whose path is exactly `length`
// bytes long; the file's name is long enough for the output name to be cut
// within it.
std::string pathOfLength(const std::string& root, size_t length) {
  // Each pass adds a slash and up to 200 d's, never more than the remaining length minus 101, so
  // the last folder leaves at least about a hundred bytes for the file name; from a 50-byte root
  // and length 1022 it adds four 200-byte folders (reaching 854), then "/" and 163 n's plus
  // ".txt". The root must be shorter than length, or the unsigned differences wrap.
  std::string path = root;
  while (length - path.size() > 200) {
    path += "/" + std::string(std::min<size_t>(200, length - path.size() - 101), 'd');
    // Each folder level is created at once so the file can later be written at the full path.
    std::filesystem::create_directory(path);
  }
  path += "/";
  path += std::string(length - path.size() - 4, 'n') + ".txt";
  return path;
}

TEST_F(IntakeTest, SourcePathsUpTo1022Bytes) {
  // A source is taken in at most 1023 bytes with its terminator; the Convert
  // button of the information panel holds it to the same limit.
  launch(settings(1, false));
  recordConversions();
  for (const bool fromPanel : {false, true}) {
    for (const size_t length : {size_t{1022}, size_t{1023}}) {
      SCOPED_TRACE(std::to_string(length) + (fromPanel ? " from the panel" : " opened"));
      const std::string source = pathOfLength(files, length);
      ASSERT_EQ(source.size(), length);
      std::ofstream(source) << "Plain words.\n";
      backend.alerts.clear();
      converted.clear();
      outputs.clear();
      if (fromPanel) {
        // The panel route shows the file first, then converts it with the Convert button.
        ASSERT_TRUE(converter().getInfoForFile(source));
        converter().convert(nullptr);
      } else {
        converter().applicationOpenFile(source);
        backend.runPendingCalls();
      }
      if (length == 1022) {
        EXPECT_TRUE(backend.alerts.empty());
        ASSERT_EQ(outputs.size(), 1u);
        // The uncut name would be 1018 stem bytes plus 13 for " (Win-CE).pdb", or 1031 bytes, so
        // the output path is cut to 1023 bytes inside the file name.
        EXPECT_EQ(outputs[0].size(), 1023u);
        EXPECT_TRUE(exists(outputs[0]));
        std::filesystem::remove(outputs[0]);
      } else {
        // One byte over the limit the source is refused by both routes with the read error, and
        // nothing is converted.
        EXPECT_EQ(alertTitles(), std::vector<std::u16string>{u"Error reading file, file is probably damaged."});
        EXPECT_TRUE(converted.empty());
      }
      std::filesystem::remove(source);
    }
  }
}

TEST_F(IntakeTest, AFileHandedOverDuringTheGroupJoinsIt) {
  launch(settings(1, false));
  recordConversions();
  const std::string first = text("first.txt"), late = text("late.txt");
  bool handedOver = false;
  // The hook fires on a turn of the session while the group is being worked, handing late.txt over
  // once; it is converted after first.txt, and the group is cleared when both are done.
  backend.onSessionTurn = [&] {
    if (!handedOver) converter().applicationOpenFile(late);
    handedOver = true;
  };
  converter().applicationOpenFile(first);
  backend.runPendingCalls();
  EXPECT_EQ(converted, (std::vector<std::string>{first, late}));
  EXPECT_FALSE(converter().fileGroup);
}

}  // namespace
}  // namespace vlx::testing
