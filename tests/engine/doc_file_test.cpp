// Opening and checking database files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "temp_folder.h"
#include "db_image.h"
#include "engine/doc_format.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"

namespace {

using vlx::test::Bytes;
using vlx::test::DbImage;

// Writes the image into a fresh stream, reads both headers from it and closes the stream before
// returning, so each call starts at offset 0 and leaves no file open; the result is docHeaders'
// code, 0 when both headers read.
int headersOf(const Bytes& image, DatabaseHdrType* db, DocHeaderType* doc) {
  FILE* f = vlx::test::streamOf(image);
  int rc = docHeaders(f, db, doc);
  std::fclose(f);
  return rc;
}

// storedImage("Hello") holds record 0 and one text record, so the record list counts 2 while the
// doc header counts 1 text record of 5 bytes.
TEST(DocHeaders, ReadsAWellFormedDatabase) {
  DbImage image = vlx::test::storedImage("Hello");
  // docHeaders copies the version without judging it; version 3 is refused only later, by
  // pdbDocConvert in RefusesDamagedDatabases.
  image.version = 3;  // not looked at here
  DatabaseHdrType db;
  DocHeaderType doc;
  ASSERT_EQ(headersOf(image.build(), &db, &doc), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(db.name), "Book");
  EXPECT_EQ(db.recordList.numRecords, 2);
  EXPECT_EQ(doc.version, 3);
  EXPECT_EQ(doc.length, 5u);
  EXPECT_EQ(doc.records, 1);
  EXPECT_EQ(doc.recordSize, 4096);
}

// The codes tell apart a file of another kind (VLXErrNotDoc), fields that contradict each other
// (VLXErrDamaged), a layout the engine does not take (VLXErrNotConforming) and bytes missing from
// the stream (VLXErrRead); the type comparison is case-sensitive, so "TEXT" counts as another
// kind.
TEST(DocHeaders, ReportsEachFaultWithItsCode) {
  struct Case {
    const char* what;
    Bytes image;
    int code;
  };
  // Each case starts from the same well-formed "Hello" image and lets change alter only the fields
  // it names, so any other difference cannot cause the code seen.
  auto with = [](auto change) {
    DbImage image = vlx::test::storedImage("Hello");
    change(image);
    return image.build();
  };
  // The well-formed bytes that the truncated cases cut: 77 bytes falls short of the database
  // header and reads as no database at all, while 78 holds the header but nothing after it and
  // reads as a read failure.
  Bytes full = vlx::test::storedImage("Hello").build();
  const std::vector<Case> cases = {
      {"empty file", {}, VLXErrNotDoc},
      {"shorter than a header", Bytes(full.begin(), full.begin() + 77), VLXErrNotDoc},
      {"type differs in case", with([](DbImage& d) { d.type = "TEXT"; }), VLXErrNotDoc},
      {"other creator", with([](DbImage& d) { d.creator = "read"; }), VLXErrNotDoc},
      {"no records, second list",
       with([](DbImage& d) { d.numRecords = 0; d.nextRecordListID = 1; }), VLXErrDamaged},
      {"second record list", with([](DbImage& d) { d.nextRecordListID = 0x100; }),
       VLXErrNotConforming},
      {"header only", Bytes(full.begin(), full.begin() + 78), VLXErrRead},
      {"record 0 at the end",
       with([&](DbImage& d) { d.offsetOverrides = {{0, static_cast<uint32_t>(full.size())}}; }),
       VLXErrRead},
      {"record 0 cut short", Bytes(full.begin(), full.begin() + 100), VLXErrRead},
  };
  // Fresh header structs for every case, so a failed read cannot leave fields from the case before
  // it.
  for (const Case& c : cases) {
    DatabaseHdrType db;
    DocHeaderType doc;
    EXPECT_EQ(headersOf(c.image, &db, &doc), c.code) << c.what;
  }
}

// Decoding a file from another writer and encoding its headers again must give back the database
// header byte for byte, and the doc header at offset 0x70, so fields the engine never fills
// survive a re-encoding.
TEST(DocHeaders, HeadersDecodeAndEncodeToTheSameBytes) {
  // Program B's database fills fields the engine never writes.
  Bytes file = vlx::test::readFile(std::filesystem::path(VELLIX_TEST_DATA_DIR) / "other-b-compressed.pdb");
  ASSERT_GT(file.size(), 200u);
  DatabaseHdrType db;
  DocHeaderType doc;
  ASSERT_EQ(headersOf(file, &db, &doc), 0);
  uint8_t image[kDatabaseHdrSize];
  vlx::encodeDatabaseHdr(db, image);
  EXPECT_EQ(0, std::memcmp(image, file.data(), kDatabaseHdrSize));
  uint8_t docImage[kDocHeaderSize];
  vlx::encodeDocHeader(doc, docImage);
  EXPECT_EQ(0, std::memcmp(docImage, file.data() + 0x70, kDocHeaderSize));
  // The text length that record 0 of this fixture announces.
  EXPECT_EQ(doc.length, 10424u);
}

TEST(DocFile, OpensClosesAndMeasuresFiles) {
  vlx::test::TempFolder folder;
  std::filesystem::path path = folder / "doc.pdb";
  // docOpenW returns a plain FILE* for the standard stream calls below, and docClose returns 0
  // when the close succeeds.
  FILE* w = docOpenW(path.c_str());
  ASSERT_NE(w, nullptr);
  std::fputs("0123456789", w);
  EXPECT_EQ(docClose(w), 0);

  FILE* r = docOpenR(path.c_str());
  ASSERT_NE(r, nullptr);
  std::fseek(r, 3, SEEK_SET);
  // fileLen reports the whole 10-byte file even with the position at 3.
  EXPECT_EQ(fileLen(r), 10);
  EXPECT_EQ(std::ftell(r), 3);  // the position is kept
  EXPECT_EQ(docClose(r), 0);
  std::filesystem::remove(path);

  // A null stream is accepted and counts as a successful close.
  EXPECT_EQ(docClose(nullptr), 0);
  // Failed opens show up as nullptr, not as an error code.
  EXPECT_EQ(docOpenR((path.string() + ".missing").c_str()), nullptr);
  EXPECT_EQ(docOpenW("/nonexistent-dir/x.pdb"), nullptr);
}

}  // namespace
