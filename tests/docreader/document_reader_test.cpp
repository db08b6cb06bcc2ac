// The document reader on documents written by pandoc from one Markdown source,
// and its failures on files it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "doc_test_util.h"
#include "docreader/document_reader.h"
#include "engine/errors.h"

namespace {

namespace fs = std::filesystem;
const std::string kDocs = std::string(VELLIX_TEST_DATA_DIR) + "/docs/";

std::string readDocument(const std::string& path, int& rc) {
  std::u16string text = u"left over";
  rc = vlx::readTextDocument(path, text);
  return doctest::utf8(text);
}

class PandocDocument : public ::testing::TestWithParam<const char*> {};

// Every line of the source's text comes out, in order and unchanged, the
// footnote's text too, and nothing else; no line starts or ends with a blank.
TEST_P(PandocDocument, YieldsTheSourcesText) {
  int rc = 1;
  std::string text = readDocument(kDocs + "doc." + GetParam(), rc);
  ASSERT_EQ(rc, 0);
  std::vector<std::string> got = doctest::lines(text);
  size_t at = 0;
  for (const std::string& want : doctest::lines(doctest::fileBytes(kDocs + "expected.txt"))) {
    while (at < got.size() && got[at].find(want) == std::string::npos) ++at;
    ASSERT_LT(at, got.size()) << "missing or out of order: " << want << "\n" << text;
    ++at;
  }
  const std::string note = doctest::lines(doctest::fileBytes(kDocs + "expected-note.txt"))[0];
  EXPECT_NE(text.find(note), std::string::npos) << text;
  // Nothing else: no metadata, styles, tables of contents or back links; only
  // the author's line of the title block and a note's number on its own.
  std::vector<std::string> known = doctest::lines(doctest::fileBytes(kDocs + "expected.txt"));
  known.push_back(note);
  known.push_back("Jana Nováková");
  for (const std::string& line : got) {
    ASSERT_FALSE(line.empty()) << text;
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_NE(line.back(), ' ') << line;
    bool isKnown = line == "1";
    for (const std::string& k : known) isKnown = isKnown || line.find(k) != std::string::npos;
    EXPECT_TRUE(isKnown) << "unexpected line: " << line;
  }
  EXPECT_EQ(text.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Formats, PandocDocument,
                         ::testing::Values("rtf", "html", "odt", "docx", "epub", "fb2"));

// Several threads reading documents at once get what one thread gets.
TEST(DocumentReader, ReadsFromSeveralThreadsAtOnce) {
  const char* formats[] = {"rtf", "html", "odt", "docx", "epub", "fb2"};
  std::vector<std::string> expected;
  for (const char* format : formats) {
    int rc = 1;
    expected.push_back(readDocument(kDocs + "doc." + format, rc));
  }
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round)
        for (size_t f = 0; f < expected.size(); ++f) {
          int rc = 1;
          if (readDocument(kDocs + "doc." + formats[(f + t) % 6], rc) != expected[(f + t) % 6] || rc != 0)
            ++mismatches[t];
        }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(DocumentReader, ListsItsExtensions) {
  EXPECT_EQ(vlx::documentReaderExtensions(),
            (std::vector<std::u16string>{u"rtf", u"rtfd", u"html", u"htm", u"xhtml", u"xht", u"odt", u"ott",
                                         u"docx", u"docm", u"dotx", u"dotm", u"epub", u"fb2"}));
}

// The headings that become bookmarks: the top level, with the next one when
// both together are few enough; one per line.
TEST(DocumentReader, ChoosesTheHeadingsForBookmarks) {
  using H = vlx::DocumentHeading;
  auto offsets = [](const std::vector<H>& headings) {
    std::vector<size_t> out;
    for (const H& h : headings) out.push_back(h.offset);
    return out;
  };
  EXPECT_EQ(offsets(vlx::bookmarkHeadings({{0, 2, u"a"}, {5, 3, u"b"}, {9, 4, u"c"}, {12, 2, u"d"}, {12, 3, u"e"}})),
            (std::vector<size_t>{0, 5, 12}));
  EXPECT_TRUE(vlx::bookmarkHeadings({}).empty());
  std::vector<H> many{{0, 1, u"book"}};
  for (size_t i = 1; i <= vlx::kMaxDocumentBookmarks; ++i) many.push_back({i * 10, 2, u"chapter"});
  EXPECT_EQ(vlx::bookmarkHeadings(many).size(), 1u);  // the chapters would make too many
  many.push_back({99999, 1, u"appendix"});
  EXPECT_EQ(offsets(vlx::bookmarkHeadings(many)), (std::vector<size_t>{0, 99999}));
  many.erase(many.begin());
  many.pop_back();
  EXPECT_EQ(vlx::bookmarkHeadings(many).size(), vlx::kMaxDocumentBookmarks);
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vellix-docs-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(DocumentReader, ReadsAnRtfPackageAndNamesInAnyCase) {
  TempFolder temp;
  fs::create_directory(temp.path() / "Book.RTFD");
  fs::copy_file(kDocs + "doc.rtf", temp.path() / "Book.RTFD" / "TXT.rtf");
  fs::copy_file(kDocs + "doc.html", temp.path() / "Page.Htm");
  int rc = 1;
  std::string text = readDocument((temp.path() / "Book.RTFD").string() + "/", rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(text.find("Café déjà vu\n"), std::string::npos);
  text = readDocument((temp.path() / "Page.Htm").string(), rc);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(text.find("Café déjà vu\n"), std::string::npos);
  // Templates are read as the documents they make.
  fs::copy_file(kDocs + "doc.odt", temp.path() / "Letter.ott");
  fs::copy_file(kDocs + "doc.docx", temp.path() / "Letter.dotx");
  fs::copy_file(kDocs + "doc.html", temp.path() / "Page.xht");
  for (const char* name : {"Letter.ott", "Letter.dotx", "Page.xht"}) {
    text = readDocument((temp.path() / name).string(), rc);
    EXPECT_EQ(rc, 0) << name;
    EXPECT_NE(text.find("Café déjà vu\n"), std::string::npos) << name;
  }
}

// Which failure gives which code; the text is always left empty.
TEST(DocumentReader, ReportsFilesItCannotRead) {
  TempFolder temp;
  const fs::path& dir = temp.path();
  fs::create_directory(dir / "folder.rtf");
  fs::create_directory(dir / "empty.rtfd");
  std::ofstream(dir / "plain.rtfd") << "{\\rtf1 x}";
  std::ofstream(dir / "notes.rtf") << "plain words, no rich text";
  std::ofstream(dir / "broken.fb2") << "<FictionBook><body><p>unclosed";
  std::ofstream(dir / "broken.docx") << "PK\x03\x04 not really an archive";
  std::ofstream(dir / "empty.epub");
  std::ofstream(dir / "notes.doc") << "{\\rtf1 x}";
  fs::create_symlink("/dev/zero", dir / "device.html");
  ASSERT_EQ(mkfifo((dir / "pipe.html").c_str(), 0600), 0);

  const std::pair<const char*, int> cases[] = {
      {"missing.rtf", VLXErrOpen},    {"folder.rtf", VLXErrOpen},     {"empty.rtfd", VLXErrOpen},
      {"plain.rtfd", VLXErrOpen},     {"notes.doc", VLXErrOpen},      {"device.html", VLXErrOpen},
      {"pipe.html", VLXErrOpen},      {"notes.rtf", VLXErrDamaged},   {"broken.fb2", VLXErrDamaged},
      {"broken.docx", VLXErrDamaged}, {"empty.epub", VLXErrDamaged},
  };
  for (auto [name, code] : cases) {
    int rc = 0;
    std::string text = readDocument((dir / name).string(), rc);
    EXPECT_EQ(rc, code) << name;
    EXPECT_EQ(text, "") << name;
  }
}

// A file over 256 MiB is refused before it is read (a sparse file here).
TEST(DocumentReader, RefusesAFileOverTheSizeLimit) {
  TempFolder temp;
  std::ofstream(temp.path() / "big.rtf") << "{\\rtf1 x}";
  fs::resize_file(temp.path() / "big.rtf", (size_t{256} << 20) + 1);
  int rc = 1;
  readDocument((temp.path() / "big.rtf").string(), rc);
  EXPECT_EQ(rc, VLXErrMemory);
}

}  // namespace
