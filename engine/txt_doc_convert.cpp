// txtDocConvert: writing a text as a database (compressed or not) or as a
// plain text file.
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/bookmarks_internal.h"
#include "engine/codec.h"
#include "engine/conversion.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"
#include "engine/records_in_order_internal.h"
#include "engine/text_buffer_internal.h"

namespace vlx {
namespace {

// Seconds between 1904-01-01 (the database's epoch) and 1970-01-01.
constexpr uint32_t kPalmEpochOffset = 2082844800u;

uint32_t palmNow() {
  return static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) + kPalmEpochOffset);
}


// The converted text: owned by this call when read from a file, else held in
// the string the table returned.
struct Text {
  CBuffer fileBytes;
  std::string stringBytes;
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
};

// The most text bytes a database holds: 65534 records of 4096 bytes.
constexpr uint64_t kMaxTextBytes = uint64_t{kDocMaxTextRecords} * kDocRecordSize;
// Reading a source of unknown size starts with this much room.
constexpr uint64_t kFirstReadRoom = 64 * 1024;

// The most source bytes that may still give a text a database holds: a byte
// map keeps the length, save the CR of each CR LF pair; through Unicode four
// bytes can become one (a character outside the target, or CR LF in UTF-16).
uint64_t sourceLimit(const ConversionTable& table) {
  return kMaxTextBytes * (table.table() != nullptr ? 2 : 4);
}

// Reads the source to its end into `*buffer`. A regular file whose size is
// known is refused before it is read when it is over `knownLimit`. A source
// whose size cannot be known (a device, a pipe, a file of the proc file
// system, a stream over memory) is read to its end, from where it stands when
// it cannot seek, and refused once it has given more than the largest text of
// a database. `tooLong` is the error for both refusals.
int readSource(FILE* doc0, uint64_t knownLimit, int tooLong, CBuffer* buffer, uint64_t* length) {
  // A stream without a descriptor (one over memory) has no size to ask for.
  struct stat info;
  const int fd = fileno(doc0);
  const bool regular = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool sized = regular && info.st_size > 0;
  uint64_t limit = kMaxTextBytes;
  uint64_t room = kFirstReadRoom;
  if (sized) {
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size > knownLimit) return tooLong;
    limit = knownLimit;
    room = size + 1;  // one more byte tells that the file has not grown
  }
  if (fseeko(doc0, 0, SEEK_SET) != 0 && (regular || errno != ESPIPE)) return VLXErrRead;

  CBuffer bytes(static_cast<uint8_t*>(std::malloc(room)));
  if (!bytes) return VLXErrMemory;
  uint64_t used = 0;
  for (;;) {
    size_t got = std::fread(bytes.get() + used, 1, room - used, doc0);
    used += got;
    if (used < room) {
      if (std::ferror(doc0)) return VLXErrRead;
      break;  // the end of the source
    }
    if (used > limit) return tooLong;
    room = std::min(room * 2, limit + 1);
    auto* grown = static_cast<uint8_t*>(std::realloc(bytes.get(), room));
    if (grown == nullptr) return VLXErrMemory;
    (void)bytes.release();
    bytes.reset(grown);
  }
  if (used > limit) return tooLong;
  *buffer = std::move(bytes);
  *length = used;
  return 0;
}

// Makes an encoded string the text; a failed encoding gives -8, a text past
// 32-bit lengths -10 for a database (too long) or -7.
int adoptEncoded(std::optional<std::string> encoded, bool toDatabase, Text* text) {
  if (!encoded) return VLXErrConvert;
  if (encoded->size() > UINT32_MAX) return toDatabase ? VLXErrTooLong : VLXErrMemory;
  text->stringBytes = std::move(*encoded);
  text->bytes = reinterpret_cast<const uint8_t*>(text->stringBytes.data());
  text->length = static_cast<uint32_t>(text->stringBytes.size());
  return 0;
}

int loadText(FILE* doc0, const std::u16string* fileText, ConversionTable* table, bool toDatabase,
             Text* text) {
  const bool forceLF = toDatabase;
  if (fileText != nullptr) {
    std::optional<std::string> encoded;
    if (table != nullptr) encoded = table->convertString(*fileText, forceLF);
    return adoptEncoded(std::move(encoded), toDatabase, text);
  }
  if (doc0 == nullptr) return VLXErrRead;
  if (table == nullptr) return VLXErrConvert;
  // The table converts 32-bit lengths; a database holds less than that.
  const uint64_t knownLimit = toDatabase ? sourceLimit(*table) : uint64_t{UINT32_MAX};
  CBuffer buffer;
  uint64_t size = 0;
  if (int rc = readSource(doc0, knownLimit, toDatabase ? VLXErrTooLong : VLXErrMemory, &buffer,
                          &size))
    return rc;
  uint32_t length = static_cast<uint32_t>(size);
  if (table->table() == nullptr && length > 0)
    return adoptEncoded(transcodeThroughUnicode(*table, std::move(buffer), length, forceLF), toDatabase, text);
  uint8_t* converted = table->convertBytes(buffer.get(), &length, forceLF);
  if (converted == nullptr) return VLXErrConvert;
  (void)buffer.release();  // the table's result replaces it
  text->fileBytes.reset(converted);
  text->bytes = converted;
  text->length = length;
  return 0;
}

// Bookmark records follow the text records; their entries follow the text
// records' entries in the record list.
int writeDatabase(const Text& text, const char* dbName, FILE* doc1, bool compress, bool smallest,
                  vlx::ModalSession* session, vlx::ProgressIndicator* progress,
                  const std::vector<BookmarkRecord>& bookmarks) {
  const uint32_t r = static_cast<uint32_t>((uint64_t{text.length} + kDocRecordSize - 1) / kDocRecordSize);
  // The record count is 16-bit: bookmarks that do not fit it are left out.
  const uint32_t t = r == 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(bookmarks.size()), 0xFFFFu - 1 - r);
  std::vector<RecordIndexType> entries(r + t);

  DatabaseHdrType header;
  if (dbName != nullptr) {
    // The name field ends with a NUL: a longer name is cut to 31 bytes.
    size_t n = strnlen(dbName, sizeof header.name - 1);
    std::memcpy(header.name, dbName, n);
  }
  header.creationDate = palmNow();
  header.modificationDate = palmNow();
  std::memcpy(header.type, "TEXt", 4);
  std::memcpy(header.creator, "REAd", 4);
  header.recordList.numRecords = static_cast<uint16_t>(r + t + 1);
  uint8_t image[kDatabaseHdrSize];
  encodeDatabaseHdr(header, image);
  if (std::fwrite(image, 1, kDatabaseHdrSize, doc1) != kDatabaseHdrSize) return VLXErrWrite;

  const uint32_t firstText = 104 + 8 * (r + t);
  RecordIndexType record0;
  record0.offset = 88 + 8 * (r + t);
  if (!writeRecordIndexes(doc1, &record0, 1)) return VLXErrWrite;

  // Room for the text records' entries, written last.
  off_t listAt = ftello(doc1);
  if (listAt < 0) return VLXErrWrite;
  if (fseeko(doc1, listAt + off_t{kRecordIndexSize} * (r + t), SEEK_SET) != 0) return VLXErrWrite;

  DocHeaderType docHeader;
  docHeader.version = compress ? 2 : 1;
  docHeader.length = text.length;
  docHeader.records = static_cast<uint16_t>(r);
  docHeader.recordSize = kDocRecordSize;
  uint8_t docImage[2 + kDocHeaderSize] = {};
  encodeDocHeader(docHeader, docImage + 2);
  if (std::fwrite(docImage, 1, sizeof docImage, doc1) != sizeof docImage) return VLXErrWrite;

  uint32_t textEnd = firstText;
  if (compress) {
    if (progress != nullptr) {
      progress->setMaxValue(r);
      progress->setDoubleValue(0);
      progress->setIndeterminate(false);
    }
    uint32_t offset = firstText;
    int rc = compressRecords(text.bytes, text.length, usableProcessors(),
                             [&](uint32_t i, const uint8_t* packed, uint32_t n) {
                               entries[i].offset = offset;
                               if (std::fwrite(packed, 1, n, doc1) != n) return int{VLXErrWrite};
                               if (progress != nullptr) progress->setDoubleValue(i + 1);
                               if (session != nullptr) vlx::runModalSession(session);
                               offset += n;
                               return 0;
                             },
                             smallest ? docCompressRecordSmallest : docCompressRecord);
    if (rc != 0) return rc;
    textEnd = offset;
  } else {
    for (uint32_t i = 0; i < r; ++i) entries[i].offset = firstText + kDocRecordSize * i;
    if (text.length > 0 && std::fwrite(text.bytes, 1, text.length, doc1) != text.length)
      return VLXErrWrite;
    textEnd = firstText + text.length;
  }
  for (uint32_t i = 0; i < t; ++i) {
    entries[r + i].offset = textEnd + static_cast<uint32_t>(kDocBookmarkSize) * i;
    if (std::fwrite(bookmarks[i].data(), 1, kDocBookmarkSize, doc1) != kDocBookmarkSize) return VLXErrWrite;
  }

  if (fseeko(doc1, listAt, SEEK_SET) != 0) return VLXErrWrite;
  if (!writeRecordIndexes(doc1, entries.data(), r + t)) return VLXErrWrite;
  return 0;
}

int convert(FILE* doc0, const std::u16string* fileText, const char* dbName, FILE* doc1,
            VLXType type1, ConversionTable* table, bool compress, bool smallest,
            vlx::ModalSession* session, vlx::ProgressIndicator* progress,
            const std::vector<DocBookmark>* bookmarks = nullptr) {
  const bool toDatabase = type1 == VLXTypeDatabase;
  Text text;
  if (int rc = loadText(doc0, fileText, table, toDatabase, &text)) return rc;

  if (!toDatabase) {
    if (text.length > 0 && std::fwrite(text.bytes, 1, text.length, doc1) != text.length)
      return VLXErrWrite;
    return 0;
  }
  // The record counts are 16-bit: a longer text is refused before anything is written.
  if (text.length > kMaxTextBytes) return VLXErrTooLong;
  std::vector<BookmarkRecord> records;
  if (bookmarks != nullptr && fileText != nullptr && table != nullptr && !bookmarks->empty())
    if (int rc = makeBookmarkRecords(*fileText, *bookmarks, *table, text.length, &records)) return rc;
  return writeDatabase(text, dbName, doc1, compress, smallest, session, progress, records);
}

}  // namespace
}  // namespace vlx

int txtDocConvert(FILE* doc0, const std::u16string* fileText, const char* dbName, FILE* doc1,
                  VLXType type1, ConversionTable* table, bool compress, vlx::ModalSession* session,
                  vlx::ProgressIndicator* progress, bool smallest) {
  if (doc1 == nullptr) return VLXErrWrite;
  try {
    return vlx::convert(doc0, fileText, dbName, doc1, type1, table, compress, smallest, session,
                        progress);
  } catch (const std::bad_alloc&) {
    return VLXErrMemory;
  }
}

int txtDocConvertWithBookmarks(const std::u16string& fileText, const std::vector<DocBookmark>& bookmarks,
                               const char* dbName, FILE* doc1, ConversionTable* table, bool compress,
                               vlx::ModalSession* session, vlx::ProgressIndicator* progress, bool smallest) {
  if (doc1 == nullptr) return VLXErrWrite;
  try {
    return vlx::convert(nullptr, &fileText, dbName, doc1, VLXTypeDatabase, table, compress, smallest, session,
                        progress, &bookmarks);
  } catch (const std::bad_alloc&) {
    return VLXErrMemory;
  }
}
