// The three services on in-memory pasteboards, with the converter's settings
// in real domain files, scripted Save and Open panels and real databases.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "encodings/conversion_table.h"
#include "encodings/lang_groups.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "platform/localization.h"
#include "platform/user_defaults.h"
#include "prefs/domain.h"
#include "service/vlx_service.h"
#include "tests/support/headless_backend.h"
#include "tests/support/temp_config_home.h"
#include "toolkit/pasteboard.h"

namespace vlx::testing {
namespace {

// The encoding of the story fixture, and the one database() uses on both sides of its table.
constexpr VLXEnc kWinCE = 17;  // Central European - Windows

// Reads the whole file in binary. A missing file gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// `bytes` decoded as `enc`.
std::u16string decoded(const std::string& bytes, VLXEnc enc) {
  // The table runs from `enc` to UTF-8. The result is the reference text that the service's
  // pasteboard output is compared with.
  auto table = ConversionTable::conversionTableWithEncodingsSource(enc, VLXEncUTF8);
  return table->stringWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).value();
}

// Fixture with a temporary config home, a writer for the converter's domain, and headless Save and
// Open panels that answer from queues and record their runs. The workspace records what it is
// asked to open, and a counter counts the service's activation callback. service is declared last,
// so the panels and workspace it points to already exist when it is made.
class VLXServiceTest : public ::testing::Test {
 protected:
  VLXServiceTest() {
    files = home.root() + "/files";
    std::filesystem::create_directories(files);
  }

  void settings(const DefaultsDictionary& d) { ASSERT_TRUE(store.setPersistentDomain(d, kConverterDomain)); }

  // A database holding `bytes` as they are (no conversion), compressed or not.
  std::string database(const std::string& name, const std::string& bytes, bool compress = true) {
    // The bytes go through a source file and a kWinCE-to-kWinCE table, so the records hold them
    // unchanged. The source file is removed so that tests counting the folder's entries see only
    // databases.
    const std::string path = files + "/" + name;
    const std::string source = path + ".src";
    std::ofstream(source, std::ios::binary) << bytes;
    FILE* in = fopen(source.c_str(), "rb");
    FILE* out = docOpenW(path.c_str());
    auto table = ConversionTable::conversionTableWithEncodingsSource(kWinCE, kWinCE);
    EXPECT_EQ(txtDocConvert(in, nullptr, "test", out, VLXTypeDatabase, table.get(), compress, nullptr, nullptr), 0);
    fclose(in);
    docClose(out);
    std::filesystem::remove(source);
    return path;
  }

  // The text of the database at `path` in `enc`, and its name.
  std::u16string textOf(const std::string& path, VLXEnc enc, std::string* name = nullptr) {
    // Reads both headers, takes the database name as raw bytes from db.name, and converts the
    // records with an `enc`-to-UTF-8 table into text.
    FILE* doc = docOpenR(path.c_str());
    DatabaseHdrType db;
    DocHeaderType hdr;
    EXPECT_EQ(docHeaders(doc, &db, &hdr), 0);
    if (name) *name = reinterpret_cast<const char*>(db.name);
    auto table = ConversionTable::conversionTableWithEncodingsSource(enc, VLXEncUTF8);
    std::u16string text;
    EXPECT_EQ(pdbDocConvert(doc, &db, &hdr, nullptr, &text, VLXTypeText, table.get()), 0);
    docClose(doc);
    return text;
  }

  // A pasteboard whose single declared type holds a property list of `names`, as a file manager
  // offers files of one extension.
  static MemoryPasteboard filenames(const std::string& type, const DefaultsArray& names) {
    MemoryPasteboard pboard;
    pboard.declareTypes({type});
    pboard.setPropertyList(names, type);
    return pboard;
  }
  // A pasteboard that offers only `text` under the string type.
  static MemoryPasteboard stringPasteboard(const std::u16string& text) {
    MemoryPasteboard pboard;
    pboard.declareTypes({kStringPboardType});
    pboard.setString(text, kStringPboardType);
    return pboard;
  }

  TempConfigHome home;
  UserDefaults store{kConverterDomain};
  std::string files;
  HeadlessSavePanel savePanel;
  HeadlessOpenPanel openPanel;
  HeadlessWorkspace workspace;
  int activations = 0;
  // The fifth argument, the provider-registration callback, is left empty, and the guesser factory
  // is left at its default.
  VLXService service{{&savePanel, &openPanel, &workspace, [this] { ++activations; }, {}}};
};

// Read during static initialization, before any test runs. It is the expected content of the
// "other-a" fixtures.
const std::string kStory = readFile(VELLIX_TEST_DATA_DIR "/story-cp1250.txt");

// LanguageGroup 1 with no stored source encoding makes the service guess. Both the compressed and
// the stored fixture must come out as the story read in kWinCE. The filename type is replaced,
// leaving only the string type.
TEST_F(VLXServiceTest, DatabaseTextGoesOnThePasteboardInTheGuessedEncoding) {
  settings({{"LanguageGroup", int64_t{1}}});
  for (const char* fixture : {"other-a-compressed.pdb", "other-a-stored.pdb"}) {
    SCOPED_TRACE(fixture);
    MemoryPasteboard pboard =
        filenames(filenamePboardType("pdb"), {std::string(VELLIX_TEST_DATA_DIR "/") + fixture});
    std::u16string error;
    service.convertVellixToString(pboard, "", &error);
    EXPECT_EQ(error, u"");
    EXPECT_EQ(pboard.types(), std::vector<std::string>{kStringPboardType});
    EXPECT_EQ(pboard.stringForType(kStringPboardType), decoded(kStory, kWinCE));
  }
}

// With a stored source encoding the service skips guessing. The check that the two decodings
// differ makes sure the test can tell a guess from the stored value.
TEST_F(VLXServiceTest, AStoredSourceEncodingIsUsedWithoutGuessing) {
  // Read as Western, the Czech text comes out differently than guessed.
  settings({{"LanguageGroup", int64_t{1}}, {"SourceVellixEncoding", int64_t{VLXEncWinWestern}}});
  MemoryPasteboard pboard = filenames(filenamePboardType("pdb"), {VELLIX_TEST_DATA_DIR "/other-a-compressed.pdb"});
  service.convertVellixToString(pboard, "", nullptr);
  EXPECT_EQ(pboard.stringForType(kStringPboardType), decoded(kStory, VLXEncWinWestern));
  EXPECT_NE(decoded(kStory, VLXEncWinWestern), decoded(kStory, kWinCE));
}

TEST_F(VLXServiceTest, AnUnguessableDatabaseIsReadInTheGroupsBasicEncoding) {
  // 0xB0 is no Central European letter in any candidate: the guess fails and
  // the group's basic handheld encoding (Windows Central European) is used.
  settings({{"LanguageGroup", int64_t{1}}});
  const std::string text = "It was 20 \xB0" "C, then 30 \xB0" "C.\n";
  const std::string path = database("unsure.pdb", text);
  MemoryPasteboard pboard = filenames(filenamePboardType("pdb"), {path});
  std::u16string error;
  service.convertVellixToString(pboard, "", &error);
  EXPECT_EQ(error, u"");
  // The expected text is the bytes read in group 1's basic Palm encoding.
  EXPECT_EQ(pboard.stringForType(kStringPboardType),
            decoded(text, VLXLangGroupEnc(1, VLXPlatformPalm, VLXLangGroupEncBasicIdx(1))));
}

TEST_F(VLXServiceTest, WithoutAGuesserOnlyAStoredSourceEncodingIsRead) {
  // A guesser that cannot be made (no memory) does not turn into the group's
  // basic encoding: a database whose encoding must be guessed is refused.
  int made = 0;
  // The factory counts its calls and always returns no guesser.
  VLXService noGuesser{{&savePanel, &openPanel, &workspace, {}, {}, [&made](VLXLangGroup, VLXPlatform) {
                          ++made;
                          return std::unique_ptr<EncGuesser>();
                        }}};
  const std::string path = VELLIX_TEST_DATA_DIR "/other-a-compressed.pdb";
  for (const int64_t source : {int64_t{0}, int64_t{kWinCE}}) {
    SCOPED_TRACE(source);
    settings({{"LanguageGroup", int64_t{1}}, {"SourceVellixEncoding", source}});
    MemoryPasteboard pboard = filenames(filenamePboardType("pdb"), {path});
    std::u16string error;
    noGuesser.convertVellixToString(pboard, "", &error);
    if (source == 0) {
      EXPECT_EQ(error, u"Error: Conversion.");
      EXPECT_EQ(pboard.types(), std::vector<std::string>{filenamePboardType("pdb")});
    } else {
      EXPECT_EQ(error, u"");
      EXPECT_EQ(pboard.stringForType(kStringPboardType), decoded(kStory, kWinCE));
    }
  }
  // The factory is called once for each of the two conversions, even when a source encoding is
  // stored. On refusal, the pasteboard still holds only its filename type.
  EXPECT_EQ(made, 2);
}

TEST_F(VLXServiceTest, TheGenericGroupReadsTheHandheldsWesternEncoding) {
  // No settings at all (the converter never ran): the generic group, which
  // offers nothing to guess among on the handheld side.
  const std::string text = "Caf\xE9 cr\xE8me, na\xEFve.\n";
  // Compressed and uncompressed records must give the same text.
  for (bool compress : {true, false}) {
    MemoryPasteboard pboard = filenames(filenamePboardType("pdb"), {database("cafe.pdb", text, compress)});
    std::u16string error;
    service.convertVellixToString(pboard, "", &error);
    EXPECT_EQ(error, u"");
    EXPECT_EQ(pboard.stringForType(kStringPboardType), u"Café crème, naïve.\n");
  }
}

// The filename type for "PDB" alone is enough; no lower-case type is needed.
TEST_F(VLXServiceTest, ADatabaseOnlyUnderTheUpperCaseTypeIsAccepted) {
  const std::string path = database("BOOK.PDB", "Plain words.\n");
  MemoryPasteboard pboard = filenames(filenamePboardType("PDB"), {path});
  std::u16string error;
  service.convertVellixToString(pboard, "", &error);
  EXPECT_EQ(error, u"");
  EXPECT_EQ(pboard.stringForType(kStringPboardType), u"Plain words.\n");
}

// Each refusal must leave the pasteboard's contents exactly as they were. The errors show the
// order of checks: first a filename type for a database extension, then exactly one string name,
// and then the file's conversion.
TEST_F(VLXServiceTest, RequestsTheDatabaseServiceRefusesLeaveThePasteboardAsItWas) {
  const std::string good = database("good.pdb", "Words.\n");
  const std::string notADatabase = files + "/note.pdb";
  std::ofstream(notADatabase) << "just some text that is no database at all";
  const std::string pdb = filenamePboardType("pdb");
  struct Case {
    const char* what;
    MemoryPasteboard pboard;
    std::u16string error;
  } cases[] = {
      {"empty pasteboard", MemoryPasteboard{}, u"Error: Unknown extension."},
      {"a string only", stringPasteboard(u"text"), u"Error: Unknown extension."},
      {"a text file's type", filenames(filenamePboardType("txt"), {good}), u"Error: Unknown extension."},
      {"two databases", filenames(pdb, {good, good}), u"Error: Can't get filename."},
      {"no database", filenames(pdb, {}), u"Error: Can't get filename."},
      {"a number for a name", filenames(pdb, {int64_t{7}}), u"Error: Can't get filename."},
      {"a missing file", filenames(pdb, {files + "/missing.pdb"}), u"Error: Conversion."},
      {"not a database", filenames(pdb, {notADatabase}), u"Error: Conversion."},
      {"a folder", filenames(pdb, {files}), u"Error: Conversion."},
  };
  // By reference, since the service writes to the pasteboard it is given.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = c.pboard.contents();
    std::u16string error;
    service.convertVellixToString(c.pboard, "", &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(c.pboard.contents(), before);
  }
}

// The Save panel is asked once, with no directory, "untitled.pdb" and the required type "pdb". An
// answer without an extension gets ".pdb" added, giving "Příběh.pdb". CR LF becomes LF. Without
// OpenInHSM the workspace opens nothing, and the string pasteboard is not written back.
TEST_F(VLXServiceTest, TheStringBecomesADatabaseWhereTheUserSavesIt) {
  settings({{"TargetVellixEncoding", int64_t{kWinCE}}, {"Compress", false}});
  savePanel.answers.push_back(files + "/Příběh");
  MemoryPasteboard pboard = stringPasteboard(u"Žluťoučký kůň\r\núpěl.\n");
  const auto before = pboard.contents();
  std::u16string error;
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"");
  ASSERT_EQ(savePanel.runs.size(), 1u);
  EXPECT_EQ(savePanel.runs[0].directory, "");
  EXPECT_EQ(savePanel.runs[0].proposedName, u"untitled.pdb");
  EXPECT_EQ(savePanel.runs[0].requiredFileType, "pdb");
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(pboard.contents(), before);  // nothing is returned
  std::string name;
  EXPECT_EQ(textOf(files + "/Příběh.pdb", kWinCE, &name), u"Žluťoučký kůň\núpěl.\n");
  EXPECT_EQ(name, "P\xF8\xED" "b\xEC" "h");  // the name in the database's encoding
  EXPECT_TRUE(workspace.opened.empty());
  // Only the database is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), {}), 1);
}

// The encoding check comes before the Save panel, so the queued answer is not used on refusal. It
// is then used by the second call, which writes privet.pdb in encoding 16 with the typographic
// quotes, dash and ellipsis replaced by plain forms.
TEST_F(VLXServiceTest, ATextTheDatabasesEncodingCannotHoldIsRefusedBeforeAnythingIsAsked) {
  settings({{"TargetVellixEncoding", int64_t{kWinCE}}});
  savePanel.answers.push_back(files + "/privet.pdb");
  MemoryPasteboard pboard = stringPasteboard(u"\u041F\u0440\u0438\u0432\u0435\u0442 \u201Cok\u201D");
  std::u16string error;
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"Error: The text can't be written in the database's encoding.");
  EXPECT_TRUE(savePanel.runs.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), {}), 0);
  // Quotes the encoding lacks are no reason to refuse: they take plain forms.
  settings({{"TargetVellixEncoding", int64_t{16}}});
  pboard = stringPasteboard(u"\u201ERe\u010D\u201C \u2014 ano\u2026");
  error.clear();
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"");
  EXPECT_EQ(textOf(files + "/privet.pdb", 16), u"\"Re\u010D\" - ano...");
}

// The name is cut to 31 characters, and the ".pdb" extension is not part of it.
TEST_F(VLXServiceTest, TheDatabaseNameIsTheFirst31CharactersOfTheFileName) {
  settings({{"TargetVellixEncoding", int64_t{VLXEncWinWestern}}});
  const std::string base = "A forty character long name for a book!!";  // 40 characters
  ASSERT_EQ(base.size(), 40u);
  savePanel.answers.push_back(files + "/" + base + ".pdb");
  MemoryPasteboard pboard = stringPasteboard(u"text");
  service.convertStringToVellix(pboard, "", nullptr);
  std::string name;
  textOf(files + "/" + base + ".pdb", VLXEncWinWestern, &name);
  EXPECT_EQ(name, base.substr(0, 31));
}

// With OpenInHSM, the saved database is handed to "HotSync Manager" with deactivation. A target of
// 0 with no Zentra domain gives no table, so the conversion fails and nothing new is opened.
TEST_F(VLXServiceTest, TheHandheldGetsTheDatabaseOnlyAfterASuccessfulConversion) {
  settings({{"OpenInHSM", true}, {"TargetVellixEncoding", int64_t{VLXEncWinWestern}}});
  savePanel.answers.push_back(files + "/ok.pdb");
  MemoryPasteboard pboard = stringPasteboard(u"text");
  service.convertStringToVellix(pboard, "", nullptr);
  ASSERT_EQ(workspace.opened.size(), 1u);
  EXPECT_EQ(workspace.opened[0].path, files + "/ok.pdb");
  EXPECT_EQ(workspace.opened[0].application, "HotSync Manager");
  EXPECT_TRUE(workspace.opened[0].deactivate);

  // Following the Zentra tool, which is not set up: no table, no database.
  settings({{"OpenInHSM", true}, {"TargetVellixEncoding", int64_t{0}}});
  savePanel.answers.push_back(files + "/ok.pdb");
  std::u16string error;
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"Error: Conversion.");
  EXPECT_EQ(workspace.opened.size(), 1u);
}

// A failed conversion removes the file it created. An existing file at the chosen path keeps its
// contents, and the folder holds only that file afterwards.
TEST_F(VLXServiceTest, AFailedConversionLeavesNoFileAndKeepsTheOneItWasToReplace) {
  settings({{"TargetVellixEncoding", int64_t{0}}});  // the Zentra tool is not set up
  MemoryPasteboard pboard = stringPasteboard(u"text");
  savePanel.answers.push_back(files + "/new.pdb");
  std::u16string error;
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"Error: Conversion.");
  EXPECT_FALSE(std::filesystem::exists(files + "/new.pdb"));

  std::ofstream(files + "/old.pdb") << "keep me";
  savePanel.answers.push_back(files + "/old.pdb");
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(readFile(files + "/old.pdb"), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), {}), 1);
}

// A pasteboard without the string type, or with the type declared but no string set, is refused
// before the Save panel runs.
TEST_F(VLXServiceTest, RequestsTheStringServiceRefusesOrEndsQuietly) {
  MemoryPasteboard noString = filenames(filenamePboardType("pdb"), {"/x.pdb"});
  MemoryPasteboard declaredOnly;
  declaredOnly.declareTypes({kStringPboardType});
  for (MemoryPasteboard* pboard : {&noString, &declaredOnly}) {
    std::u16string error;
    service.convertStringToVellix(*pboard, "", &error);
    EXPECT_EQ(error, u"Error: Pasteboard doesn't contain a string.");
  }
  EXPECT_TRUE(savePanel.runs.empty());

  // Cancelled: no file, no error.
  MemoryPasteboard pboard = stringPasteboard(u"text");
  // With no queued answer the headless panel cancels. The run is recorded, but no file and no
  // error follow.
  std::u16string error;
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"");
  EXPECT_EQ(savePanel.runs.size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files), {}), 0);

  // A folder that does not exist.
  savePanel.answers.push_back(files + "/no/such/folder/book.pdb");
  // The chosen path is not checked beforehand; the failure comes when the output file is opened.
  service.convertStringToVellix(pboard, "", &error);
  EXPECT_EQ(error, u"Error: Can't open output file.");
}

// The first call has no queued answer, so the Open panel cancels and the selection stays. The
// second call replaces the pasteboard with the chosen database's text. The panel offers both "pdb"
// and "PDB", and the activation callback runs once per call, cancelled or not.
TEST_F(VLXServiceTest, AChosenDatabasesTextGoesOnThePasteboard) {
  const std::string path = database("chosen.pdb", "Chosen words.\n");
  MemoryPasteboard pboard = stringPasteboard(u"the selection");
  std::u16string error;
  // Cancelled: nothing happens.
  service.openAndConvertVellixToString(pboard, "", &error);
  EXPECT_EQ(error, u"");
  EXPECT_EQ(pboard.stringForType(kStringPboardType), u"the selection");

  openPanel.answers.push_back({path});
  service.openAndConvertVellixToString(pboard, "", &error);
  EXPECT_EQ(error, u"");
  EXPECT_EQ(pboard.types(), std::vector<std::string>{kStringPboardType});
  EXPECT_EQ(pboard.stringForType(kStringPboardType), u"Chosen words.\n");
  EXPECT_EQ(openPanel.runs, (std::vector<bool>{false, false}));
  EXPECT_EQ(openPanel.fileTypesOfRuns[1], (std::vector<std::string>{"pdb", "PDB"}));
  EXPECT_EQ(activations, 2);

  // A chosen file that is no database: the database service's error.
  std::ofstream(files + "/bad.pdb") << "no database";
  openPanel.answers.push_back({files + "/bad.pdb"});
  service.openAndConvertVellixToString(pboard, "", &error);
  // A chosen file that is no database gives the same conversion error as convertVellixToString.
  EXPECT_EQ(error, u"Error: Conversion.");
}

TEST_F(VLXServiceTest, LaunchingMakesTheObjectTheServicesProvider) {
  VLXService* provider = nullptr;
  VLXService registered{{&savePanel, &openPanel, &workspace, {}, [&](VLXService* s) { provider = s; }}};
  // Finishing the launch hands this object to the provider-registration callback.
  registered.applicationDidFinishLaunching();
  EXPECT_EQ(provider, &registered);
}

}  // namespace
}  // namespace vlx::testing
