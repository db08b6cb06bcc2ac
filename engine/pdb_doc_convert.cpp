// pdbDocConvert: reading the text of a database as a text file, as a string,
// or as another database in another encoding.
//
// A damaged database is caught before anything is allocated from its claims:
// the record offsets must increase and stay within the file, a stored record
// larger than any valid one (8192 bytes: a run token before each of 4096
// bytes) is refused, and a text buffer is never larger than the stored text
// can expand to. Compressed text written to a file is expanded record by
// record straight into the output, without holding the whole text, on
// several threads when the machine has several processors.
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/codec_internal.h"
#include "engine/conversion.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"
#include "engine/pdb_convert_internal.h"
#include "engine/records_in_order_internal.h"

namespace vlx {
namespace {

// Any token expands to at most five times its size (two bytes to ten).
constexpr uint64_t kMaxExpansion = 5;
// Output gathered before one write to the text file.
constexpr uint32_t kOutputBlock = 64 * 1024;
// Texts of this many records or more are expanded on several threads.
constexpr size_t kParallelRecords = 16;

CBuffer allocate(uint64_t size) {
  return CBuffer(static_cast<uint8_t*>(std::malloc(size ? size : 1)));
}

// The byte map to apply to text written out, or null when it changes nothing.
const uint8_t* effectiveMap(const uint8_t* map) {
  if (map == nullptr) return nullptr;
  for (int i = 0; i < 256; ++i) {
    if (map[i] != i) return map;
  }
  return nullptr;
}

// Collects the expanded text in one buffer (for strings and conversions
// through Unicode).
class BufferSink {
 public:
  explicit BufferSink(uint64_t size) : buffer_(allocate(size + kDocRecordSize)) {}
  bool ok() const { return buffer_ != nullptr; }
  uint8_t* room() { return buffer_.get() + used_; }
  int commit(uint32_t n) {
    used_ += n;
    return 0;
  }
  int finish() { return 0; }
  CBuffer take() { return std::move(buffer_); }
  uint64_t size() const { return used_; }

 private:
  CBuffer buffer_;
  uint64_t used_ = 0;
};

// Writes the expanded text to a file in blocks, through a byte map if any;
// the table counts the characters its map cannot write.
class FileSink {
 public:
  FileSink(FILE* out, const uint8_t* map, ConversionTable* table)
      : out_(out), map_(map), table_(table), block_(allocate(kOutputBlock)) {}
  bool ok() const { return block_ != nullptr; }
  uint8_t* room() { return block_.get() + used_; }
  int commit(uint32_t n) {
    if (map_ != nullptr) table_->mapInPlace(block_.get() + used_, n);
    used_ += n;
    return used_ + kDocRecordSize > kOutputBlock ? finish() : 0;
  }
  int finish() {
    if (used_ > 0 && std::fwrite(block_.get(), 1, used_, out_) != used_) return VLXErrWrite;
    used_ = 0;
    return 0;
  }

 private:
  FILE* out_;
  const uint8_t* map_;
  ConversionTable* table_;
  CBuffer block_;
  uint32_t used_ = 0;
};

// The stored records, back to back from the stream's position, read in large
// blocks rather than one read per record.
class StoredRecords {
 public:
  explicit StoredRecords(FILE* doc) : doc_(doc), block_(allocate(kStoredBlock)) {}
  bool ok() const { return block_ != nullptr; }
  // The next `size` bytes (at most kDocMaxStoredRecord), or null when the
  // stream ends before them or cannot be read.
  const uint8_t* next(uint32_t size) {
    if (end_ - at_ < size) {
      std::memmove(block_.get(), block_.get() + at_, end_ - at_);
      end_ -= at_;
      at_ = 0;
      end_ += static_cast<uint32_t>(std::fread(block_.get() + end_, 1, kStoredBlock - end_, doc_));
      if (end_ < size) return nullptr;
    }
    const uint8_t* record = block_.get() + at_;
    at_ += size;
    return record;
  }

 private:
  static constexpr uint32_t kStoredBlock = 64 * 1024;
  static_assert(kStoredBlock >= kDocMaxStoredRecord);
  FILE* doc_;
  CBuffer block_;
  uint32_t at_ = 0;
  uint32_t end_ = 0;
};

// Expands the text records in order into `sink`, which always has room for a
// whole record. The text is what the records expand to, cut to record 0's
// `length` when they give more; a `length` too small for the records (the
// expanded bytes plus a record outgrowing it rounded up to whole records) is
// damage.
// The expanded records measured against record 0's `length`: a record may
// only start while the text so far leaves room for it within `length`
// rounded up to whole records, and only the part of it within `length` is
// kept.
class TextExtent {
 public:
  explicit TextExtent(const DocHeaderType& docHeader)
      : length_(docHeader.length),
        capacity_(uint64_t{docHeader.length} / kDocRecordSize * kDocRecordSize + kDocRecordSize) {}
  bool roomForRecord() const { return expanded_ + kDocRecordSize <= capacity_; }
  // Counts a record of `written` bytes; how many of them belong to the text.
  uint32_t keep(uint32_t written) {
    expanded_ += written;
    const uint32_t kept = static_cast<uint32_t>(std::min<uint64_t>(written, length_ - kept_));
    kept_ += kept;
    return kept;
  }

 private:
  uint64_t length_;
  uint64_t capacity_;
  uint64_t expanded_ = 0;
  uint64_t kept_ = 0;
};

template <typename Sink>
int expandRecords(FILE* doc0, const DocHeaderType& docHeader, const PdbLayout& layout, Sink& sink) {
  StoredRecords stored(doc0);
  if (!stored.ok()) return VLXErrMemory;
  TextExtent extent(docHeader);
  for (size_t i = 0; i < layout.text.size(); ++i) {
    uint64_t size = layout.textRecordEnd(i) - layout.text[i].offset;
    if (size > kDocMaxStoredRecord) return VLXErrDamaged;
    const uint8_t* record = stored.next(static_cast<uint32_t>(size));
    if (record == nullptr) return VLXErrRead;
    if (!extent.roomForRecord()) return VLXErrDamaged;
    uint32_t written = 0;
    if (expandRecordChecked(record, static_cast<uint32_t>(size), sink.room(), kDocRecordSize,
                            &written) != 0)
      return VLXErrDamaged;
    if (int rc = sink.commit(extent.keep(written))) return rc;
  }
  return sink.finish();
}

// expandRecords on several threads: the stored text is read whole, its
// records are expanded on helper threads and taken in order, with the same
// checks at the same points, on the calling thread.
template <typename Sink>
int expandRecordsInParallel(FILE* doc0, const DocHeaderType& docHeader, const PdbLayout& layout,
                            Sink& sink, unsigned threads) {
  for (size_t i = 0; i < layout.text.size(); ++i) {
    if (layout.textRecordEnd(i) - layout.text[i].offset > kDocMaxStoredRecord) return VLXErrDamaged;
  }
  const uint64_t storedSize = layout.textEnd - layout.textStart;
  CBuffer stored = allocate(storedSize);
  if (!stored) return VLXErrMemory;
  if (std::fread(stored.get(), 1, storedSize, doc0) != storedSize) return VLXErrRead;

  TextExtent extent(docHeader);
  int rc = inOrder(
      static_cast<uint32_t>(layout.text.size()), kDocRecordSize, threads,
      [&](uint32_t i, uint8_t* slot) -> int64_t {
        const uint64_t start = layout.text[i].offset - layout.textStart;
        const uint32_t size = static_cast<uint32_t>(layout.textRecordEnd(i) - layout.text[i].offset);
        uint32_t written = 0;
        if (expandRecordChecked(stored.get() + start, size, slot, kDocRecordSize, &written) != 0)
          return VLXErrDamaged;
        return written;
      },
      [&](uint32_t, const uint8_t* bytes, uint32_t written) {
        if (!extent.roomForRecord()) return int{VLXErrDamaged};
        const uint32_t keep = extent.keep(written);
        std::memcpy(sink.room(), bytes, keep);
        return sink.commit(keep);
      });
  if (rc != 0) return rc;
  return sink.finish();
}

// Reads the text bytes into one buffer: the stored text, its literal runs
// mapped for a compressed database copied into a database, or the expanded
// text.
int loadText(FILE* doc0, const DocHeaderType& docHeader, const PdbLayout& layout, bool toDatabase,
             ConversionTable* table, CBuffer* text, uint64_t* length) {
  if (docHeader.version == 1 || toDatabase) {
    *length = layout.textEnd - layout.textStart;
    *text = allocate(*length);
    if (!*text) return VLXErrMemory;
    if (std::fread(text->get(), 1, *length, doc0) != *length) return VLXErrRead;
    if (docHeader.version == 2) mapLiteralRuns(text->get(), *length, *table);
    return 0;
  }
  uint64_t room = std::min({uint64_t{docHeader.length}, uint64_t{kDocRecordSize} * layout.text.size(),
                            kMaxExpansion * (layout.textEnd - layout.textStart)});
  BufferSink sink(room);
  if (!sink.ok()) return VLXErrMemory;
  if (int rc = expandRecords(doc0, docHeader, layout, sink)) return rc;
  *length = sink.size();
  *text = sink.take();
  return 0;
}

// Converts `text` through `table` and writes it to `doc1`.
int convertAndWrite(CBuffer text, uint64_t length, bool keepLength, ConversionTable* table,
                    FILE* doc1) {
  if (table == nullptr || length > UINT32_MAX) return VLXErrConvert;
  if (table->table() == nullptr && !keepLength) {
    if (length == 0) return 0;
    std::optional<std::string> encoded =
        transcodeThroughUnicode(*table, std::move(text), static_cast<uint32_t>(length), false);
    if (!encoded) return VLXErrConvert;
    if (!encoded->empty() && std::fwrite(encoded->data(), 1, encoded->size(), doc1) != encoded->size())
      return VLXErrWrite;
    return 0;
  }
  uint32_t converted = static_cast<uint32_t>(length);
  uint8_t* bytes = table->convertBytes(text.get(), &converted, false);
  if (bytes == nullptr) return VLXErrConvert;
  if (bytes != text.get()) {
    (void)text.release();  // already moved or freed by the table
    text.reset(bytes);
  }
  // A copied database keeps its record offsets, so its text must keep its length.
  if (keepLength && converted != length) return VLXErrConvert;
  if (converted > 0 && std::fwrite(text.get(), 1, converted, doc1) != converted) return VLXErrWrite;
  return 0;
}

int convert(FILE* doc0, const DatabaseHdrType& callerHeader, const DocHeaderType& docHeader,
            FILE* doc1, std::u16string* result, VLXType type1, ConversionTable* table) {
  if (docHeader.version != 1 && docHeader.version != 2) return VLXErrDamaged;
  // No text records: only an empty text, as written for an empty file, is sound.
  if (docHeader.records == 0 && docHeader.length != 0) return VLXErrDamaged;
  const bool toDatabase = type1 == VLXTypeDatabase && result == nullptr;

  PdbLayout layout;
  if (int rc = readPdbLayout(doc0, callerHeader, docHeader.records, &layout)) return rc;
  if (int rc = checkPdbLayout(layout, docHeader.length)) return rc;

  if (toDatabase) {
    // A database needs a byte-to-byte map: the copied record offsets must stay
    // right, and compressed records can only be re-encoded through it. Refused
    // before anything is written.
    if (table == nullptr || table->table() == nullptr) return VLXErrConvert;
    DatabaseHdrType dbHeader = callerHeader;  // its name is converted
    if (int rc = copyFrame(doc1, &dbHeader, docHeader, layout, *table)) return rc;
  }

  if (fseeko(doc0, static_cast<off_t>(layout.textStart), SEEK_SET) != 0) return VLXErrRead;

  if (!toDatabase && result == nullptr && docHeader.version == 2 && table != nullptr &&
      table->table() != nullptr) {
    // A byte-to-byte conversion to a text file: straight from the records.
    FileSink sink(doc1, effectiveMap(table->table()), table);
    if (!sink.ok()) return VLXErrMemory;
    const unsigned threads = usableProcessors();
    if (threads > 1 && layout.text.size() >= kParallelRecords)
      return expandRecordsInParallel(doc0, docHeader, layout, sink, threads);
    return expandRecords(doc0, docHeader, layout, sink);
  }

  CBuffer text;
  uint64_t length = 0;
  if (int rc = loadText(doc0, docHeader, layout, toDatabase, table, &text, &length)) return rc;

  if (result != nullptr) {
    // Text that does not decode gives an empty string; the call still succeeds.
    std::optional<std::u16string> decoded;
    if (table != nullptr && length <= UINT32_MAX)
      decoded = table->stringWithBytes(text.get(), static_cast<uint32_t>(length));
    *result = decoded ? std::move(*decoded) : std::u16string();
    return 0;
  }

  if (toDatabase && docHeader.version == 2) {
    if (length > 0 && std::fwrite(text.get(), 1, length, doc1) != length) return VLXErrWrite;
  } else if (int rc = convertAndWrite(std::move(text), length, toDatabase, table, doc1)) {
    return rc;
  }

  if (toDatabase && !layout.bookmarks.empty())
    return copyBookmarks(doc0, doc1, layout, *table);
  return 0;
}

}  // namespace
}  // namespace vlx

int pdbDocConvert(FILE* doc0, const DatabaseHdrType* dbHeader, const DocHeaderType* docHeader,
                  FILE* doc1, std::u16string* result, VLXType type1, ConversionTable* table) {
  if (doc0 == nullptr || dbHeader == nullptr || docHeader == nullptr) return VLXErrRead;
  if (result == nullptr && doc1 == nullptr) return VLXErrWrite;
  try {
    return vlx::convert(doc0, *dbHeader, *docHeader, doc1, result, type1, table);
  } catch (const std::bad_alloc&) {
    return VLXErrMemory;
  }
}
