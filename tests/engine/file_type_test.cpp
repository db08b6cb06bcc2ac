// Typing files by extension against the installed backend's list of text
// document types.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "docreader/document_reader.h"
#include "engine/file_type.h"
#include "tests/support/headless_backend.h"

namespace {

// Installs a backend for one test and restores the built-in one after it.
class FileType : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.textTypes = {u"rtf", u"html", u"DOC", u"\u00e9t"};
    vlx::setPlatformBackend(&backend);
  }
  void TearDown() override { vlx::setPlatformBackend(nullptr); }
  vlx::HeadlessBackend backend;
};

TEST_F(FileType, TypesByExtension) {
  // The fixed extensions, in any case, never consult the platform.
  const std::pair<const char*, VLXType> fixed[] = {
      {"/books/Book.pdb", VLXTypeDatabase}, {"Book.PDB", VLXTypeDatabase},
      {"a.b/Book.Pdb", VLXTypeDatabase},    {"notes.txt", VLXTypeText},
      {"NOTES.TXT", VLXTypeText},           {"notes.text", VLXTypeText},
      {"notes.TeXt", VLXTypeText},          {"dir.txt/", VLXTypeText},
  };
  for (auto [path, type] : fixed) EXPECT_EQ(VLXTypeOfFile(path), type) << path;
  EXPECT_EQ(backend.textTypesRequests, 0);

  const std::pair<const char*, VLXType> listed[] = {
      {"letter.rtf", VLXTypeOtherText},
      {"page.HTML", VLXTypeOtherText},
      {"report.doc", VLXTypeUnsupported},  // the list's "DOC" never matches
      {"caf\xc3\xa9.\xc3\x89T", VLXTypeOtherText},  // lower-cased beyond ASCII
      {"README", VLXTypeUnsupported},
      {"ends.with.", VLXTypeUnsupported},
      {"dir.rtf/README", VLXTypeUnsupported},  // only the last component counts
      {"image.png", VLXTypeUnsupported},
  };
  for (auto [path, type] : listed) EXPECT_EQ(VLXTypeOfFile(path), type) << path;
}

TEST_F(FileType, FollowsTheInstalledBackendAndItsList) {
  // An empty entry types names without an extension.
  backend.textTypes = {u""};
  EXPECT_EQ(VLXTypeOfFile("README"), VLXTypeOtherText);
  EXPECT_EQ(VLXTypeOfFile("letter.rtf"), VLXTypeUnsupported);

  // A lookup made before a front end installs its backend pins nothing.
  vlx::setPlatformBackend(nullptr);
  EXPECT_EQ(VLXTypeOfFile("README"), VLXTypeUnsupported);
  vlx::HeadlessBackend later;
  later.textTypes = {u"readme"};
  vlx::setPlatformBackend(&later);
  EXPECT_EQ(VLXTypeOfFile("x.readme"), VLXTypeOtherText);
  EXPECT_EQ(later.textTypesRequests, 1);
}

TEST_F(FileType, BuiltInBackendListsTheDocumentReadersFormats) {
  vlx::setPlatformBackend(nullptr);
  EXPECT_EQ(vlx::platformBackend().textDocumentTypes(), vlx::documentReaderExtensions());
  for (const char* path : {"a.rtf", "a.RTFD/", "a.html", "a.htm", "a.xhtml", "a.xht", "a.odt", "a.ott",
                           "a.docx", "a.dotx", "a.docm", "a.dotm", "a.epub", "a.fb2"})
    EXPECT_EQ(VLXTypeOfFile(path), VLXTypeOtherText) << path;
  EXPECT_EQ(VLXTypeOfFile("a.doc"), VLXTypeUnsupported);
}

TEST_F(FileType, LookupsFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 200; ++i)
        if (VLXTypeOfFile(i % 2 ? "a.rtf" : "a.png") != (i % 2 ? VLXTypeOtherText : VLXTypeUnsupported))
          ++wrong[t];
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
  EXPECT_EQ(backend.textTypesRequests, 800);
}

}  // namespace
