// Reading databases: real-world files, the three output forms, and damaged
// databases that must fail cleanly.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>

#include "temp_folder.h"
#include "conversion_helpers.h"
#include "engine/errors.h"
#include "engine/sampling.h"
#include "engine/text_start.h"
#include "tests/support/processors.h"

namespace {

using namespace vlx::test;

// Reads a whole file from the test data directory.
Bytes fixture(const char* name) {
  return readFile(std::filesystem::path(VELLIX_TEST_DATA_DIR) / name);
}

// The source and target encodings are the same, so character mapping plays no part and the output
// shows only how records were found and expanded, for compressed and stored records from two other
// writers.
TEST(PdbDocConvert, ReadsDatabasesWrittenByOtherPrograms) {
  auto table = tableFor(kWinCE, kWinCE);
  ASSERT_TRUE(table);
  const std::pair<const char*, const char*> cases[] = {
      {"other-a-compressed.pdb", "story-cp1250.txt"},
      {"other-a-stored.pdb", "story-cp1250.txt"},
      {"other-b-compressed.pdb", "other-b-text.txt"},  // back-references of 8 to 10 bytes
  };
  for (auto [database, text] : cases) {
    PdbResult r = convertPdb(fixture(database), VLXTypeText, table.get());
    EXPECT_EQ(r.rc, 0) << database;
    EXPECT_EQ(r.out, fixture(text)) << database;
  }
}

// In string mode convertPdb passes a null output file, so the text arrives only as UTF-16 decoded
// through the table; the expected string decodes the plain-text fixture with that same table.
TEST(PdbDocConvert, DeliversTheTextAsAStringWithoutWriting) {
  auto table = tableFor(kWinCE, kWinCE);
  Bytes story = fixture("story-cp1250.txt");
  std::optional<std::u16string> expected =
      table->stringWithBytes(story.data(), static_cast<uint32_t>(story.size()));
  ASSERT_TRUE(expected);
  PdbResult r = convertPdb(fixture("other-a-compressed.pdb"), VLXTypeUnsupported, table.get(), true);
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.text, *expected);
  EXPECT_TRUE(r.out.empty());

  // Text that does not decode still succeeds, with an empty string.
  auto utf8 = tableFor(VLXEncUTF8, VLXEncUTF8);
  // 0xFF and 0xFE are not valid UTF-8, yet the call returns 0 with an empty string: in string mode
  // a text that does not decode is not an error.
  r = convertPdb(textImage({'a', 0xFF, 0xFE}, false).build(), VLXTypeUnsupported, utf8.get(), true);
  EXPECT_EQ(r.rc, 0);
  EXPECT_TRUE(r.text.empty());
}

TEST(PdbDocConvert, ConvertsCharactersButNeverLineEndsOrNuls) {
  auto table = tableFor(kWinCE, kISOCE);
  // Line ends, a lone CR, an inner NUL and trailing NULs must pass through unchanged while 0x9A
  // maps to 0xB9.
  Bytes text = {'a', 0x9A, '\r', '\n', 'b', '\r', 0, 'c', 0, 0};  // 0x9A: s caron
  PdbResult r = convertPdb(textImage(text, true).build(), VLXTypeText, table.get());
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, (Bytes{'a', 0xB9, '\r', '\n', 'b', '\r', 0, 'c', 0, 0}));

  // Bytes that do not decode in the source encoding.
  auto utf8 = tableFor(VLXEncUTF8, kWinCE);
  // In file mode the same kind of undecodable byte gives VLXErrConvert, unlike string mode above.
  r = convertPdb(textImage({'a', 0xFF}, false).build(), VLXTypeText, utf8.get());
  EXPECT_EQ(r.rc, VLXErrConvert);
}

// Re-encoding as a database maps the text yet keeps the output the size of the input, with bytes
// 72 to 0x80 unchanged, so every record keeps its offset; reading it back through the identity
// table shows exactly what the re-encoding wrote.
TEST(PdbDocConvert, ReEncodesADatabaseKeepingEveryRecordInPlace) {
  auto table = tableFor(kWinCE, kISOCE);
  const uint8_t* map = table->table();
  ASSERT_NE(map, nullptr);
  Bytes story = fixture("story-cp1250.txt");
  Bytes mapped = story;
  // mapped is the story with each byte looked up in the table's byte map, the text a correct
  // re-encoding must read as.
  for (auto& c : mapped) c = map[c];
  auto identity = tableFor(kISOCE, kISOCE);

  for (const char* name : {"other-a-compressed.pdb", "other-a-stored.pdb", "other-b-compressed.pdb"}) {
    Bytes input = fixture(name);
    PdbResult r = convertPdb(input, VLXTypeDatabase, table.get());
    ASSERT_EQ(r.rc, 0) << name;
    ASSERT_EQ(r.out.size(), input.size()) << name;
    // Same record list, same record 0.
    EXPECT_TRUE(std::equal(input.begin() + 72, input.begin() + 0x80, r.out.begin() + 72)) << name;
    // That fixture's text is not the story, so only its size and record list are compared.
    if (name == std::string("other-b-compressed.pdb")) continue;  // its text differs from the story
    PdbResult back = convertPdb(r.out, VLXTypeText, identity.get());
    EXPECT_EQ(back.rc, 0);
    EXPECT_EQ(back.out, mapped) << name;
  }
}

// Besides the text, the database name and each bookmark name are mapped, each only up to its first
// NUL.
TEST(PdbDocConvert, ReEncodesBookmarkNamesAndTheDatabaseName) {
  auto table = tableFor(kWinCE, kISOCE);
  DbImage db = textImage(bytesOf("Kapitola \x9a" "est\xe1"), true);
  db.name = "Kn\x9d" "ha";  // 0x9D: t caron
  Bytes first(20, 0), second(20, 'x');
  first[0] = 0x9A;
  first[1] = 'a';
  first[5] = 0x9A;  // after the NUL: left alone
  db.bookmarks = {first, second};  // the second name fills all 20 bytes
  Bytes input = db.build();

  PdbResult r = convertPdb(input, VLXTypeDatabase, table.get());
  ASSERT_EQ(r.rc, 0);
  ASSERT_EQ(r.out.size(), input.size());
  // Byte 2 of the file is the name's third byte: 0x9D maps to 0xBB.
  EXPECT_EQ(r.out[2], 0xBB);
  // The two 20-byte bookmark records end the file, the first starting 40 bytes from the end: byte
  // 0 maps to 0xB9, 'a' stays, and byte 5 keeps 0x9A because it follows the NUL at byte 2.
  EXPECT_EQ(r.out[input.size() - 40], 0xB9);
  EXPECT_EQ(r.out[input.size() - 39], 'a');
  EXPECT_EQ(r.out[input.size() - 35], 0x9A);
  // The second name has no NUL; its 'x' bytes map to themselves, so all 20 bytes stay.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), r.out.end() - 20));

  // The caller's header keeps its name: the conversion works on a copy.
  FILE* in = streamOf(input);
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  ASSERT_EQ(docHeaders(in, &dbHeader, &docHeader), 0);
  FILE* out = std::tmpfile();
  EXPECT_EQ(pdbDocConvert(in, &dbHeader, &docHeader, out, nullptr, VLXTypeDatabase, table.get()), 0);
  // The caller's header still holds the unmapped 0x9D after a successful re-encoding.
  EXPECT_EQ(dbHeader.name[2], 0x9D);
  std::fclose(out);
  std::fclose(in);

  // As text the bookmarks play no part.
  r = convertPdb(input, VLXTypeText, table.get());
  EXPECT_EQ(r.rc, 0);
  // As text only the mapped text records come out; the name and bookmarks do not appear.
  EXPECT_EQ(r.out, bytesOf("Kapitola \xb9" "est\xe1"));
}

// Every image must give its text in file and string mode, come back byte for byte when re-encoded
// into the same encoding, and give a sample length of 0 from docSample.
TEST(PdbDocConvert, ReadsEmptyLargeRecordAndOverlongLengthDatabases) {
  // A compressed record of one run token per byte, as other writers make it.
  Bytes text;
  for (int i = 0; i < 4096; ++i) text.push_back(static_cast<uint8_t>('a' + i % 26));
  Bytes runs;
  // Each byte as a one-byte run, 0x01 then the byte, so 4096 text bytes fill an 8192-byte record.
  for (uint8_t c : text) runs.insert(runs.end(), {0x01, c});
  DbImage large;
  large.version = 2;
  large.text = {runs};
  large.textLengths = {4096};

  // Record 0 announces more than the records hold.
  DbImage overlong = textImage(bytesOf("Hello, hello"), true);
  // 9000 exceeds the 12 bytes the record holds; the output stops at the text the records hold.
  overlong.length = 9000;

  // No text records and a length of 0, with and without a bookmark.
  DbImage empty;
  empty.version = 2;
  DbImage emptyMarked = empty;
  emptyMarked.bookmarks = {Bytes(20, 'm')};

  struct Case {
    const char* what;
    Bytes image;
    Bytes text;
  };
  const Case cases[] = {
      {"8192-byte record", large.build(), text},
      {"length over the text", overlong.build(), bytesOf("Hello, hello")},
      {"empty", empty.build(), {}},
      {"empty with a bookmark", emptyMarked.build(), {}},
  };
  auto table = tableFor(kWinCE, kWinCE);
  for (const Case& c : cases) {
    PdbResult r = convertPdb(c.image, VLXTypeText, table.get());
    EXPECT_EQ(r.rc, 0) << c.what;
    EXPECT_EQ(r.out, c.text) << c.what;

    r = convertPdb(c.image, VLXTypeUnsupported, table.get(), true);
    EXPECT_EQ(r.rc, 0) << c.what;
    // Widening each byte to one UTF-16 unit is right here because every expected text is ASCII or
    // empty.
    EXPECT_EQ(r.text, std::u16string(c.text.begin(), c.text.end())) << c.what;

    // As a database in the same encoding: the same bytes.
    r = convertPdb(c.image, VLXTypeDatabase, table.get());
    EXPECT_EQ(r.rc, 0) << c.what;
    EXPECT_EQ(r.out, c.image) << c.what;

    FILE* f = streamOf(c.image);
    DatabaseHdrType dbHeader;
    DocHeaderType docHeader;
    ASSERT_EQ(docHeaders(f, &dbHeader, &docHeader), 0);
    uint8_t sample[1024];
    // The starting values 1024 and 7 show that docSample overwrites length rather than leaving it.
    uint32_t length = sizeof sample, chars = 7;
    EXPECT_EQ(docSample(f, &dbHeader, &docHeader, sample, &length, &chars), 0) << c.what;
    EXPECT_EQ(length, 0u) << c.what;  // plain ASCII or nothing
    std::fclose(f);
  }
}

// pdbDocConvert to a text file with the calling thread (and so the helpers
// it starts) on one processor only.
PdbResult convertOnOneProcessor(const Bytes& image, ConversionTable* table) {
  // Restricts the process to one processor for the conversion and then allows all of them again,
  // so later tests run unrestricted.
  const vlx::test::ProcessorSets sets = vlx::test::processorSets();
  sched_setaffinity(0, sizeof sets.one, &sets.one);
  PdbResult r = convertPdb(image, VLXTypeText, table);
  sched_setaffinity(0, sizeof sets.all, &sets.all);
  return r;
}

// With several processors the output must match the one-processor run in return code and in bytes
// written, whether a damaged record sits early or late or record 0's length stops the text after
// 20 records.
TEST(PdbDocConvert, ExpandsOnSeveralProcessorsAsOnOne) {
  Bytes text;
  // Sixty records plus 123 bytes, letters mixed with high bytes whenever i % 251 is 200 or more,
  // so records compress unevenly.
  for (int i = 0; text.size() < 60 * 4096 + 123; ++i)
    text.push_back(static_cast<uint8_t>(i % 251 < 200 ? 'a' + (i * 7 + i / 13) % 26 : 0x80 + i % 100));
  auto damaged = [&](size_t record) {
    DbImage db = textImage(text, true);
    // Two bytes followed by a back-reference of distance 3 reach before the start of the record.
    db.text[record] = {'a', 'b', 0x80, 0x18};  // reaches before the record
    return db.build();
  };
  DbImage shortLength = textImage(text, true);
  shortLength.length = 20 * 4096;
  const std::pair<const char*, Bytes> cases[] = {
      {"whole", textImage(text, true).build()},
      {"damaged early", damaged(3)},
      {"damaged late", damaged(40)},
      {"length too small", shortLength.build()},
  };
  auto table = tableFor(kWinCE, kISOCE);
  for (const auto& [what, image] : cases) {
    PdbResult several = convertPdb(image, VLXTypeText, table.get());
    PdbResult one = convertOnOneProcessor(image, table.get());
    EXPECT_EQ(several.rc, one.rc) << what;
    EXPECT_EQ(several.out, one.out) << what;
  }
  // The whole image through the identity table gives back the text, so the comparison above is
  // between correct results and not only between equal ones.
  EXPECT_EQ(convertPdb(cases[0].second, VLXTypeText, tableFor(kWinCE, kWinCE).get()).out, text);
}

// writesNothing marks cases refused before any byte reaches the output; the last three may write,
// or succeed, first.
TEST(PdbDocConvert, RefusesDamagedDatabases) {
  struct Case {
    const char* what;
    Bytes image;
    VLXType type1;
    int code;
    bool writesNothing;
  };
  auto compressed = [](auto change) {
    DbImage db = textImage(bytesOf("Hello, hello, hello world"), true);
    change(db);
    return db.build();
  };
  auto stored = [](auto change) {
    DbImage db = textImage(Bytes(5000, 'a'), false);
    change(db);
    return db.build();
  };
  const std::vector<Case> cases = {
      {"version 3", compressed([](DbImage& d) { d.version = 3; }), VLXTypeDatabase, VLXErrDamaged, true},
      {"no text records", compressed([](DbImage& d) { d.records = 0; }), VLXTypeText, VLXErrDamaged, true},
      {"fewer records than the text needs",
       compressed([](DbImage& d) { d.records = 2; }), VLXTypeText, VLXErrDamaged, true},
      {"record list cut short",
       compressed([](DbImage& d) { d.records = 1000; d.numRecords = 1001; }), VLXTypeText, VLXErrRead,
       true},
      {"length too small for two records",
       [] {
         DbImage db = textImage(Bytes(5000, 'q'), true);
         // 5000 bytes fill two records, yet record 0 announces only 10 bytes.
         db.length = 10;
         return db.build();
       }(),
       VLXTypeText, VLXErrDamaged, true},
      {"no text records but a length", compressed([](DbImage& d) {
         d.records = 0;
         // With only record 0 in the list, the announced length has no records to come from.
         d.numRecords = 1;
       }),
       VLXTypeText, VLXErrDamaged, true},
      {"offset past the end of the file",
       stored([](DbImage& d) { d.offsetOverrides = {{2, 100000}}; }), VLXTypeText, VLXErrDamaged, true},
      {"decreasing offsets", stored([](DbImage& d) { d.offsetOverrides = {{2, 110}}; }), VLXTypeText,
       VLXErrDamaged, true},
      {"stored record larger than any valid one",
       [] {
         DbImage db = textImage(Bytes(4096, 'z'), true);
         // 8193 bytes is more than any valid record: even one run token per byte takes only 8192
         // for 4096 text bytes.
         db.text[0].assign(8193, 'z');
         db.textLengths[0] = 8193;
         return db.build();
       }(),
       VLXTypeText, VLXErrDamaged, true},
      {"stored record of 8192 bytes expanding past 4096",
       [] {
         DbImage db = textImage(Bytes(4096, 'z'), true);
         // Plain 'z' bytes expand one for one, so this 8192-byte record would give 8192 bytes,
         // past 4096.
         db.text[0].assign(8192, 'z');
         return db.build();
       }(),
       VLXTypeText, VLXErrDamaged, true},
      {"back-reference before the record",
       compressed([](DbImage& d) { d.text[0] = {'a', 'b', 0x80, 0x18}; }), VLXTypeText, VLXErrDamaged,
       true},
      {"back-reference of distance 0",
       compressed([](DbImage& d) { d.text[0] = {'a', 'b', 'c', 0x80, 0x07}; }), VLXTypeText,
       VLXErrDamaged, true},
      {"record expanding past 4096 bytes",
       [] {
         DbImage db = textImage(Bytes(3, 'a'), true);
         db.text[0] = {'a', 'b', 'c'};
         // After "abc", 420 back-references of ten bytes would expand to 4203 bytes, past 4096,
         // though record 0 announces 4100.
         for (int i = 0; i < 420; ++i) db.text[0].insert(db.text[0].end(), {0x80, 0x1F});
         db.length = 4100;
         return db.build();
       }(),
       VLXTypeText, VLXErrDamaged, true},
      {"bookmarks of other sizes, as text", compressed([](DbImage& d) { d.bookmarks = {Bytes(21, 'm')}; }),
       VLXTypeText, 0, false},
      {"bookmarks of other sizes, as database",
       compressed([](DbImage& d) { d.bookmarks = {Bytes(19, 'm'), Bytes(20, 'n')}; }), VLXTypeDatabase,
       VLXErrDamaged, false},
      {"record 1 overlapping record 0",
       compressed([](DbImage& d) { d.offsetOverrides = {{1, 96 + 8}}; }), VLXTypeDatabase,
       VLXErrDamaged, false},
  };
  auto table = tableFor(kWinCE, kISOCE);
  for (const Case& c : cases) {
    // A nonzero code in the last three cases may come after some output; only writesNothing cases
    // must leave the output empty.
    PdbResult r = convertPdb(c.image, c.type1, table.get());
    EXPECT_EQ(r.rc, c.code) << c.what;
    if (c.writesNothing) {
      EXPECT_TRUE(r.out.empty()) << c.what;
    }
  }
}

// File, string and database conversion, docSample and docTextStart must all report the same damage
// for a record emptied inside the announced text.
TEST(PdbDocConvert, AnEmptyRecordWithinTheTextIsDamageToEveryReader) {
  // Three records of text, one of them emptied while record 0 still
  // announces the whole text: reading on would lose its 4 KB silently.
  Bytes text;
  for (int i = 0; i < 3 * 4096; ++i) text.push_back(static_cast<uint8_t>('a' + i % 26));
  auto emptied = [&](bool compress, size_t record) {
    DbImage db = textImage(text, compress);
    db.text[record].clear();
    // Record 0 goes on announcing the full three records after one is emptied.
    db.length = static_cast<int>(text.size());
    return db.build();
  };
  const std::pair<const char*, Bytes> cases[] = {
      {"compressed, middle record", emptied(true, 1)},
      {"compressed, first record", emptied(true, 0)},
      {"compressed, last record", emptied(true, 2)},
      {"stored, middle record", emptied(false, 1)},
  };
  auto table = tableFor(kWinCE, kISOCE);
  for (const auto& [what, image] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(convertPdb(image, VLXTypeText, table.get()).rc, VLXErrDamaged);
    EXPECT_EQ(convertPdb(image, VLXTypeUnsupported, table.get(), true).rc, VLXErrDamaged);
    EXPECT_EQ(convertPdb(image, VLXTypeDatabase, table.get()).rc, VLXErrDamaged);
    // What the information panel and the encoding question read agrees.
    FILE* f = streamOf(image);
    DatabaseHdrType dbHeader;
    DocHeaderType docHeader;
    ASSERT_EQ(docHeaders(f, &dbHeader, &docHeader), 0);
    uint8_t sample[1024];
    uint32_t length = sizeof sample, chars = 0;
    EXPECT_EQ(docSample(f, &dbHeader, &docHeader, sample, &length, &chars), VLXErrDamaged);
    std::string start;
    bool more = false;
    // Even with room for 100000 bytes, docTextStart reports the damage rather than a shorter
    // start.
    EXPECT_EQ(vlx::docTextStart(f, dbHeader, docHeader, 100000, &start, &more), VLXErrDamaged);
    std::fclose(f);
  }

  // An empty record after all the text announced loses nothing: it reads.
  DbImage trailing = textImage(Bytes(4096, 'z'), true);
  // An empty record past the announced 4096 bytes is accepted.
  trailing.text.push_back({});
  trailing.length = 4096;
  const PdbResult r = convertPdb(trailing.build(), VLXTypeText, tableFor(kWinCE, kWinCE).get());
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, Bytes(4096, 'z'));
}

TEST(PdbDocConvert, ReportsReadWriteAndTableFailures) {
  Bytes image = textImage(bytesOf("Some text"), true).build();
  FILE* good = streamOf(image);
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  ASSERT_EQ(docHeaders(good, &dbHeader, &docHeader), 0);
  auto table = tableFor(kWinCE, kWinCE);

  // A stream that cannot be read.
  vlx::test::TempFolder folder;
  std::filesystem::path path = folder / "read-test.pdb";
  writeFile(path, image);
  // Mode "ab" opens the file for appending only, so reading from it fails with VLXErrRead.
  FILE* writeOnly = std::fopen(path.c_str(), "ab");
  FILE* out = std::tmpfile();
  EXPECT_EQ(pdbDocConvert(writeOnly, &dbHeader, &docHeader, out, nullptr, VLXTypeText, table.get()),
            VLXErrRead);
  std::fclose(writeOnly);

  // A stream that cannot be written.
  FILE* readOnly = std::fopen(path.c_str(), "rb");
  EXPECT_EQ(pdbDocConvert(good, &dbHeader, &docHeader, readOnly, nullptr, VLXTypeText, table.get()),
            VLXErrWrite);
  std::fclose(readOnly);
  std::filesystem::remove(path);

  // A database cannot be re-encoded without a byte map: refused before writing.
  auto noMap = tableFor(kWinCE, VLXEncUTF8);
  ASSERT_TRUE(noMap);
  for (bool compress : {true, false}) {
    PdbResult r = convertPdb(textImage(bytesOf("abc"), compress).build(), VLXTypeDatabase, noMap.get());
    EXPECT_EQ(r.rc, VLXErrConvert);
    EXPECT_TRUE(r.out.empty());
  }
  // A null table is refused with the same code.
  EXPECT_EQ(convertPdb(image, VLXTypeText, nullptr).rc, VLXErrConvert);
  std::fclose(out);
  std::fclose(good);
}

}  // namespace
