// The start of a database's text, read for the encoding question's preview.
#include <gtest/gtest.h>

#include "conversion_helpers.h"
#include "engine/errors.h"
#include "engine/text_start.h"

namespace {

using namespace vlx::test;

struct Start {
  // Overwritten by every docTextStart call in startOf.
  int rc = 1;
  std::string text;
  bool more = false;
};

// Parses the headers of an in-memory image, then asks docTextStart for at most `limit` bytes of
// text; `more` comes back true only when text remains past what was returned.
Start startOf(const Bytes& image, size_t limit) {
  Start s;
  FILE* in = streamOf(image);
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  EXPECT_EQ(docHeaders(in, &dbHeader, &docHeader), 0);
  s.rc = vlx::docTextStart(in, dbHeader, docHeader, limit, &s.text, &s.more);
  std::fclose(in);
  return s;
}

std::string lines(size_t size) {
  std::string text;
  // Numbered lines make each stretch of the text differ, so bytes from a wrong record or a wrong
  // place would fail the substring comparison.
  for (int i = 0; text.size() < size; ++i) text += "Line " + std::to_string(i) + " of the book.\n";
  text.resize(size);
  return text;
}

TEST(TextStart, ReadsTheFirstRecordsStoredOrCompressed) {
  const std::string text = lines(10000);
  for (bool compress : {false, true}) {
    const Bytes image = textImage(bytesOf(text), compress).build();
    const struct {
      size_t limit;
      bool more;
    } cases[] = {{1024, true}, {4096, true}, {5000, true}, {10000, false}, {20000, false}};
    for (const auto& c : cases) {
      const Start s = startOf(image, c.limit);
      EXPECT_EQ(s.rc, 0);
      EXPECT_EQ(s.text, text.substr(0, c.limit)) << compress << " " << c.limit;
      EXPECT_EQ(s.more, c.more) << compress << " " << c.limit;
    }
  }
}

TEST(TextStart, KeepsToTheAnnouncedLength) {
  // Record 0 announces less than the record holds: only that is text.
  DbImage db = storedImage("Hello, reader. And more.");
  // The record holds 24 bytes but the header announces 14, so the returned start stops after
  // "Hello, reader." and nothing more is left.
  db.length = 14;
  const Start s = startOf(db.build(), 1024);
  EXPECT_EQ(s.rc, 0);
  EXPECT_EQ(s.text, "Hello, reader.");
  EXPECT_FALSE(s.more);
  // No text at all.
  DbImage empty;
  const Start none = startOf(empty.build(), 1024);
  EXPECT_EQ(none.rc, 0);
  EXPECT_TRUE(none.text.empty());
}

TEST(TextStart, DamageIsAnErrorWithNothingRead) {
  DbImage badVersion = storedImage("text");
  badVersion.version = 3;
  DbImage pastTheEnd = storedImage("text");
  // Record 1's offset is set far past the end of the image.
  pastTheEnd.offsetOverrides = {{1, 100000}};
  DbImage damagedRecord = textImage(bytesOf("abc"), true);
  // The first text record's bytes are replaced by a back-reference with no earlier output to copy
  // from.
  damagedRecord.text[0] = {0x80, 0x08};  // a copy from before the record's start
  DbImage announcedWithoutRecords;
  announcedWithoutRecords.length = 10;
  const std::pair<DbImage, int> cases[] = {{badVersion, VLXErrDamaged},
                                           {pastTheEnd, VLXErrDamaged},
                                           {damagedRecord, VLXErrDamaged},
                                           {announcedWithoutRecords, VLXErrDamaged}};
  // Each kind of damage must give its error with empty text and `more` false, so nothing partial
  // is returned.
  for (const auto& [db, rc] : cases) {
    const Start s = startOf(db.build(), 1024);
    EXPECT_EQ(s.rc, rc);
    EXPECT_TRUE(s.text.empty());
    EXPECT_FALSE(s.more);
  }
}

}  // namespace
