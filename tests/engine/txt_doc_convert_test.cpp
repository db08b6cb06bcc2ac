// Writing texts as databases and text files, and reading them back.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "conversion_helpers.h"
#include "engine/byte_order_internal.h"
#include "engine/errors.h"
#include "engine/records_in_order_internal.h"
#include "temp_folder.h"
#include "tests/support/headless_backend.h"

namespace {

using namespace vlx::test;

Bytes fixture(const char* name) {
  return readFile(std::filesystem::path(VELLIX_TEST_DATA_DIR) / name);
}

// Database fields are big-endian; these read them at a byte offset into an image.
uint32_t be32At(const Bytes& b, size_t at) { return vlx::getBE32(b.data() + at); }
uint16_t be16At(const Bytes& b, size_t at) { return vlx::getBE16(b.data() + at); }

TEST(TxtDocConvert, WritesTheDatabaseLayout) {
  auto table = tableFor(kWinCE, kWinCE);
  Bytes out;
  // An empty text: header, record 0's entry, two zero bytes, record 0.
  ASSERT_EQ(convertText({}, VLXTypeDatabase, table.get(), true, &out), 0);
  // 78 header bytes, one 8-byte record entry and two zero bytes put record 0 at 88; its 16 bytes
  // end the file at 104.
  ASSERT_EQ(out.size(), 104u);
  EXPECT_EQ(std::string(out.begin(), out.begin() + 5), std::string("Book\0", 5));
  EXPECT_EQ(std::string(out.begin() + 60, out.begin() + 68), "TEXtREAd");
  EXPECT_EQ(be16At(out, 76), 1);
  EXPECT_EQ(be32At(out, 78), 88u);
  EXPECT_EQ(be16At(out, 86), 0);
  EXPECT_EQ(be16At(out, 88), 2);   // version
  EXPECT_EQ(be32At(out, 92), 0u);  // length
  EXPECT_EQ(be16At(out, 96), 0);   // records
  EXPECT_EQ(be16At(out, 98), 4096);
  // The creation and modification dates at 36 and 40 use an epoch shifted from Unix time by this
  // offset; both must lie within five seconds of now.
  uint32_t now = static_cast<uint32_t>(std::time(nullptr) + 2082844800ull);
  EXPECT_LE(now - be32At(out, 36), 5u);
  EXPECT_LE(now - be32At(out, 40), 5u);
  // Reading it back gives the empty text.
  PdbResult back = convertPdb(out, VLXTypeText, table.get());
  EXPECT_EQ(back.rc, 0);
  EXPECT_TRUE(back.out.empty());

  // Stored as is: records at 120 and 4216.
  Bytes text(5000, 'w');
  ASSERT_EQ(convertText(text, VLXTypeDatabase, table.get(), false, &out), 0);
  // Three entries put record 0 at 104 and the text at 120; 5000 bytes split into 4096 and 904 end
  // the file at 120 + 5000 = 5120.
  ASSERT_EQ(out.size(), 5120u);
  EXPECT_EQ(be16At(out, 76), 3);
  EXPECT_EQ(be32At(out, 86), 120u);
  EXPECT_EQ(be32At(out, 94), 4216u);
  EXPECT_EQ(be16At(out, 104), 1);  // record 0 at 104: version 1
  EXPECT_EQ(be32At(out, 108), 5000u);
  EXPECT_EQ(be16At(out, 112), 2);

  // Compressed: 8192 bytes in two records, 8193 in three.
  for (auto [size, records] : {std::pair{8192u, 2}, std::pair{8193u, 3}}) {
    Bytes prose;
    while (prose.size() < size) prose.push_back(static_cast<uint8_t>('a' + prose.size() * 7 % 26));
    ASSERT_EQ(convertText(prose, VLXTypeDatabase, table.get(), true, &out), 0);
    EXPECT_EQ(be16At(out, 76), records + 1);
    // Record 0 follows 78 header bytes, records + 1 entries and two zero bytes: for two records 78
    // + 24 + 2 = 104 = 88 + 8 × 2.
    size_t record0 = 88 + 8 * records;
    EXPECT_EQ(be32At(out, 78), record0);
    EXPECT_EQ(be32At(out, 86), record0 + 16);
    EXPECT_EQ(be32At(out, record0 + 4), size);
    EXPECT_EQ(be16At(out, record0 + 8), records);
    PdbResult back = convertPdb(out, VLXTypeText, table.get());
    EXPECT_EQ(back.rc, 0);
    EXPECT_EQ(back.out, prose);
  }
}

TEST(TxtDocConvert, CutsLongNamesToThirtyOneBytes) {
  auto table = tableFor(kWinCE, kWinCE);
  Bytes out;
  std::string name(40, 'n');
  ASSERT_EQ(convertText(bytesOf("x"), VLXTypeDatabase, table.get(), false, &out, name.c_str()), 0);
  // The name field keeps 31 of the 40 bytes followed by a terminating zero.
  EXPECT_EQ(std::string(out.begin(), out.begin() + 32), std::string(31, 'n') + '\0');
}

TEST(TxtDocConvert, RoundTripsRealTextsStoredAndCompressed) {
  auto table = tableFor(kWinCE, kWinCE);
  Bytes story = fixture("story-cp1250.txt");
  Bytes crlf = fixture("other-b-text.txt");
  Bytes crlfForcedLF;
  // Only a CR directly before LF is dropped; a lone CR stays, matching what a database keeps of
  // the text.
  for (size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) crlfForcedLF.push_back(crlf[i]);
  for (bool compress : {true, false}) {
    Bytes out;
    ASSERT_EQ(convertText(story, VLXTypeDatabase, table.get(), compress, &out), 0);
    EXPECT_EQ(convertPdb(out, VLXTypeText, table.get()).out, story);
    ASSERT_EQ(convertText(crlf, VLXTypeDatabase, table.get(), compress, &out), 0);
    // Record 0 of a layout with three entries sits at 112; its length field must count the text
    // after CR LF became LF.
    EXPECT_EQ(be32At(out, 88 + 8 * 3 + 4), crlfForcedLF.size());
    EXPECT_EQ(convertPdb(out, VLXTypeText, table.get()).out, crlfForcedLF);
  }
  // Written as text, line ends stay.
  Bytes out;
  ASSERT_EQ(convertText(crlf, VLXTypeText, table.get(), true, &out), 0);
  EXPECT_EQ(out, crlf);
}

TEST(TxtDocConvert, ConvertsAStringAndForcesLineFeeds) {
  // The source is a UTF-16 string rather than a stream, encoded into the target's bytes.
  auto table = tableFor(VLXEncFiltered, kWinCE);
  ASSERT_TRUE(table);
  const std::u16string text = u"\u0160\u00e1rka\r\nb\rc\n";
  FILE* out = std::tmpfile();
  ASSERT_EQ(txtDocConvert(nullptr, &text, "S", out, VLXTypeDatabase, table.get(), true, nullptr, nullptr), 0);
  Bytes db = contentsOf(out);
  std::fclose(out);
  auto identity = tableFor(kWinCE, kWinCE);
  // In the database every CR LF and lone CR became LF.
  EXPECT_EQ(convertPdb(db, VLXTypeText, identity.get()).out, bytesOf("\x8a\xe1rka\nb\nc\n"));

  out = std::tmpfile();
  ASSERT_EQ(txtDocConvert(nullptr, &text, "S", out, VLXTypeText, table.get(), true, nullptr, nullptr), 0);
  // Written as a text file, the line ends stay exactly as given.
  EXPECT_EQ(contentsOf(out), bytesOf("\x8a\xe1rka\r\nb\rc\n"));
  std::fclose(out);
}

// Records each progress call as a string so that the order and values of calls can be compared in
// one expectation.
class RecordingProgress : public vlx::ProgressIndicator {
 public:
  void setMaxValue(double v) override { calls.push_back("max " + std::to_string(int(v))); }
  void setDoubleValue(double v) override { calls.push_back("value " + std::to_string(int(v))); }
  void setIndeterminate(bool f) override { calls.push_back(f ? "indeterminate" : "determinate"); }
  std::vector<std::string> calls;
};

// Records of varied text, so that they compress at different speeds.
Bytes variedText(size_t size) {
  Bytes text;
  // A fixed seed makes the text the same on every run.
  uint32_t state = 7;
  while (text.size() < size) {
    state = state * 1103515245u + 12345u;
    // Runs of up to 299 bytes alternate at random between cycling letters a to g and pseudo-random
    // bytes, so compressibility varies within and across records.
    size_t run = (state >> 20) % 300;
    for (size_t i = 0; i < run && text.size() < size; ++i)
      text.push_back(static_cast<uint8_t>((state >> 8) % 2 ? 'a' + i % 7 : (state >> (i % 24)) & 0xFF));
  }
  return text;
}

TEST(TxtDocConvert, CompressesRecordsInParallelHandingThemOutInOrder) {
  Bytes text = variedText(150 * 4096 + 77);
  std::vector<Bytes> serial;
  // One thread gives the reference output; 150 × 4096 + 77 bytes make 151 records, the last
  // holding 77 bytes.
  ASSERT_EQ(vlx::compressRecords(text.data(), static_cast<uint32_t>(text.size()), 1,
                                 [&](uint32_t i, const uint8_t* bytes, uint32_t n) {
                                   EXPECT_EQ(i, serial.size());
                                   serial.emplace_back(bytes, bytes + n);
                                   return 0;
                                 }),
            0);
  ASSERT_EQ(serial.size(), 151u);
  for (unsigned threads : {2u, 4u, 8u}) {
    std::vector<Bytes> parallel;
    const std::thread::id caller = std::this_thread::get_id();
    ASSERT_EQ(vlx::compressRecords(text.data(), static_cast<uint32_t>(text.size()), threads,
                                   [&](uint32_t i, const uint8_t* bytes, uint32_t n) {
                                     EXPECT_EQ(i, parallel.size());
                                     // Whatever the thread count, records reach the callback on
                                     // the calling thread, with indices in order.
                                     EXPECT_EQ(std::this_thread::get_id(), caller);
                                     parallel.emplace_back(bytes, bytes + n);
                                     return 0;
                                   }),
              0);
    EXPECT_EQ(parallel, serial) << threads << " threads";

    // A failure while handing out stops the work and is returned.
    uint32_t handed = 0;
    EXPECT_EQ(vlx::compressRecords(text.data(), static_cast<uint32_t>(text.size()), threads,
                                   [&](uint32_t i, const uint8_t*, uint32_t) {
                                     ++handed;
                                     // Records 0 to 40 are handed out and the failure on 40 stops
                                     // the rest, so the callback runs 41 times.
                                     return i == 40 ? VLXErrWrite : 0;
                                   }),
              VLXErrWrite);
    EXPECT_EQ(handed, 41u);
  }
}

TEST(TxtDocConvert, ReportsProgressAndPumpsTheSessionWhileCompressing) {
  vlx::HeadlessBackend backend;
  vlx::setPlatformBackend(&backend);
  auto table = tableFor(kWinCE, kWinCE);
  vlx::ModalSession session;
  RecordingProgress progress;
  Bytes out;
  ASSERT_EQ(convertText(Bytes(9000, 'p'), VLXTypeDatabase, table.get(), true, &out, "B", &session,
                        &progress),
            0);
  // 9000 bytes make three records: the maximum is set first, then the bar turns determinate and
  // advances once per record.
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"max 3", "value 0", "determinate", "value 1",
                                                       "value 2", "value 3"}));
  // The modal session is run once per compressed record.
  EXPECT_EQ(backend.modalSessionRuns, 3);

  RecordingProgress idle;
  ASSERT_EQ(convertText(Bytes(9000, 'p'), VLXTypeDatabase, table.get(), false, &out, "B", &session,
                        &idle),
            0);
  EXPECT_TRUE(idle.calls.empty());
  // Storing without compression reports no progress and runs the session no more, so the count
  // stays at 3.
  EXPECT_EQ(backend.modalSessionRuns, 3);
  vlx::setPlatformBackend(nullptr);
}

TEST(TxtDocConvert, WritesTheSmallestRecordsInOrderReportingEach) {
  vlx::HeadlessBackend backend;
  vlx::setPlatformBackend(&backend);
  auto table = tableFor(kWinCE, kWinCE);
  Bytes text = variedText(40 * 4096 + 123);
  const Bytes story = fixture("story-cp1250.txt");
  text.insert(text.end(), story.begin(), story.end());
  std::replace(text.begin(), text.end(), uint8_t{'\r'}, uint8_t{'\n'});  // line ends stay as they are
  const uint32_t records = static_cast<uint32_t>((text.size() + 4095) / 4096);
  vlx::ModalSession session;
  RecordingProgress progress;
  Bytes smallest, described;
  // The last argument asks for the smallest compressor; `described` uses the default one for
  // comparison.
  ASSERT_EQ(convertText(text, VLXTypeDatabase, table.get(), true, &smallest, "B", &session, &progress, true), 0);
  ASSERT_EQ(convertText(text, VLXTypeDatabase, table.get(), true, &described), 0);
  // Record 0 says compressed; each text record is the smallest compressor's
  // output for its 4096 bytes, in order.
  const uint32_t firstText = 104 + 8 * records;
  EXPECT_EQ(be16At(smallest, firstText - 16), 2);
  for (uint32_t i = 0; i < records; ++i) {
    const uint32_t at = be32At(smallest, 78 + 8 * (i + 1));
    // A record ends where the next entry's offset begins; the last runs to the end of the file.
    const uint32_t end = i + 1 < records ? be32At(smallest, 78 + 8 * (i + 2)) : static_cast<uint32_t>(smallest.size());
    const uint32_t length = std::min<uint32_t>(4096, static_cast<uint32_t>(text.size()) - 4096 * i);
    // Room beyond the input size for the compressor's output, trimmed to the size it returns.
    Bytes expected(length + length / 8 + 1);
    expected.resize(docCompressRecordSmallest(text.data() + 4096 * i, expected.data(), length));
    ASSERT_EQ(Bytes(smallest.begin() + at, smallest.begin() + end), expected) << "record " << i;
  }
  EXPECT_LT(smallest.size(), described.size());
  EXPECT_EQ(convertPdb(smallest, VLXTypeText, table.get()).out, text);
  // Re-encoded as a database, which maps only the bytes of literal runs, it
  // still gives the whole text mapped.
  auto toIso = tableFor(kWinCE, kISOCE);
  Bytes mapped = text;
  // Each byte is mapped through the table on its own, giving the text as it should read in the
  // target encoding.
  for (auto& c : mapped) c = toIso->table()[c];
  const PdbResult reEncoded = convertPdb(smallest, VLXTypeDatabase, toIso.get());
  ASSERT_EQ(reEncoded.rc, 0);
  auto iso = tableFor(kISOCE, kISOCE);
  EXPECT_EQ(convertPdb(reEncoded.out, VLXTypeText, iso.get()).out, mapped);
  // The same progress pattern as for fewer records: maximum, value 0, determinate, then one value
  // per record.
  std::vector<std::string> expectedCalls = {"max " + std::to_string(records), "value 0", "determinate"};
  for (uint32_t i = 1; i <= records; ++i) expectedCalls.push_back("value " + std::to_string(i));
  EXPECT_EQ(progress.calls, expectedCalls);
  EXPECT_EQ(backend.modalSessionRuns, static_cast<int>(records));
  // Stored stays stored.
  Bytes stored;
  ASSERT_EQ(convertText(text, VLXTypeDatabase, table.get(), false, &stored, "B", nullptr, nullptr, true), 0);
  // With compression off the smallest-compressor flag has no effect and record 0 says version 1.
  EXPECT_EQ(be16At(stored, firstText - 16), 1);
  EXPECT_EQ(convertPdb(stored, VLXTypeText, table.get()).out, text);
  vlx::setPlatformBackend(nullptr);
}

TEST(TxtDocConvert, FailsCleanly) {
  Bytes out;
  // No table: nothing is written.
  EXPECT_EQ(convertText(bytesOf("abc"), VLXTypeDatabase, nullptr, true, &out), VLXErrConvert);
  EXPECT_TRUE(out.empty());
  // Bytes that do not decode in the source encoding.
  auto utf8 = tableFor(VLXEncUTF8, kWinCE);
  EXPECT_EQ(convertText({'a', 0xC3}, VLXTypeDatabase, utf8.get(), true, &out), VLXErrConvert);
  EXPECT_TRUE(out.empty());

  auto table = tableFor(kWinCE, kWinCE);
  vlx::test::TempFolder folder;
  std::filesystem::path path = folder / "write-test";
  writeFile(path, bytesOf("text"));
  // An input that cannot be read, an output that cannot be written.
  FILE* writeOnly = std::fopen(path.c_str(), "ab");
  FILE* sink = std::tmpfile();
  EXPECT_EQ(txtDocConvert(writeOnly, nullptr, "B", sink, VLXTypeDatabase, table.get(), true, nullptr,
                          nullptr),
            VLXErrRead);
  std::fclose(writeOnly);
  std::fclose(sink);
  FILE* in = streamOf(bytesOf("text"));
  // Opened for reading only, so writing fails with VLXErrWrite for both database and text output.
  FILE* readOnly = std::fopen(path.c_str(), "rb");
  for (VLXType type : {VLXTypeDatabase, VLXTypeText})
    EXPECT_EQ(txtDocConvert(in, nullptr, "B", readOnly, type, table.get(), true, nullptr, nullptr),
              VLXErrWrite);
  std::fclose(readOnly);
  std::fclose(in);
  std::filesystem::remove(path);
}

TEST(TxtDocConvert, RefusesATextTooLongForADatabaseAsTooLong) {
  TempFolder folder;
  auto winCE = tableFor(kWinCE, kWinCE);
  auto fromUTF8 = tableFor(VLXEncUTF8, kWinCE);
  // The most text a database holds: 65534 text records of 4096 bytes each.
  constexpr uint64_t kMaxText = 65534ull * 4096;
  // Sparse files whose size alone tells that no conversion could make them
  // fit: a byte map at most halves a text (CR LF), Unicode at most quarters it.
  const std::pair<uint64_t, ConversionTable*> known[] = {{2 * kMaxText + 1, winCE.get()},
                                                         {4 * kMaxText + 1, fromUTF8.get()}};
  for (auto [size, table] : known) {
    std::filesystem::path path = folder / "long.txt";
    { std::ofstream f(path, std::ios::binary); }
    // Resizing an empty file makes it the wanted size without writing its bytes.
    std::filesystem::resize_file(path, size);
    FILE* in = docOpenR(path.c_str());
    FILE* out = std::tmpfile();
    EXPECT_EQ(txtDocConvert(in, nullptr, "B", out, VLXTypeDatabase, table, true, nullptr, nullptr),
              VLXErrTooLong) << size;
    // The stream position is still 0, showing the refusal came from the size alone.
    EXPECT_EQ(std::ftell(in), 0) << "refused before reading";
    EXPECT_TRUE(contentsOf(out).empty());
    std::fclose(out);
    docClose(in);
  }

  // A source of unknown size is read up to what a database holds, then refused.
  FILE* zero = docOpenR("/dev/zero");
  ASSERT_NE(zero, nullptr);
  FILE* out = std::tmpfile();
  EXPECT_EQ(txtDocConvert(zero, nullptr, "B", out, VLXTypeDatabase, winCE.get(), true, nullptr, nullptr),
            VLXErrTooLong);
  EXPECT_TRUE(contentsOf(out).empty());
  std::fclose(out);
  docClose(zero);
}

TEST(TxtDocConvert, ReadsSourcesWhoseSizeSeekingCannotTell) {
  TempFolder folder;
  auto table = tableFor(kWinCE, kWinCE);

  // A FIFO: opening it waits for no writer (nor, for writing, for a reader).
  std::filesystem::path fifo = folder / "fifo";
  // docOpenW gives nullptr for the FIFO, while docOpenR opens it; the writer opened afterwards
  // finds a reader already present.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(docOpenW(fifo.c_str()), nullptr);
  FILE* in = docOpenR(fifo.c_str());
  ASSERT_NE(in, nullptr);
  int writer = ::open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "Hello\r\nfifo", 11), 11);
  ::close(writer);
  FILE* out = std::tmpfile();
  ASSERT_EQ(txtDocConvert(in, nullptr, "B", out, VLXTypeDatabase, table.get(), false, nullptr, nullptr), 0);
  Bytes db = contentsOf(out);
  std::fclose(out);
  docClose(in);
  // Two entries and record 0 take 112 bytes; the one text record holds "Hello\nfifo", 10 bytes
  // once CR LF became LF.
  ASSERT_EQ(db.size(), 104u + 8 + 10);
  EXPECT_EQ(Bytes(db.end() - 10, db.end()), bytesOf("Hello\nfifo"));

  // A file of the proc file system says it is empty but is not.
  in = docOpenR("/proc/self/status");
  ASSERT_NE(in, nullptr);
  out = std::tmpfile();
  ASSERT_EQ(txtDocConvert(in, nullptr, "B", out, VLXTypeText, table.get(), false, nullptr, nullptr), 0);
  Bytes text = contentsOf(out);
  std::fclose(out);
  docClose(in);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 5), "Name:");
}

}  // namespace
