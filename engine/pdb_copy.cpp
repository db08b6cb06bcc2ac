// Copying a database into a database of another encoding: its frame, the
// literal runs of its compressed text and its bookmark records.
#include <sys/types.h>

#include <cstring>

#include "engine/codec_tokens_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"
#include "engine/pdb_convert_internal.h"

namespace vlx {

namespace {
// Each bookmark record must span exactly this many bytes; copyBookmarks refuses any other span as
// damage.
constexpr uint32_t kBookmarkSize = 20;
}

// The name is copied into a 64-byte local buffer and terminated there, so a field of 64 bytes or
// more is refused. Bytes after the converted name's terminator keep their old values: with size 20
// and a converted "abc", only 4 bytes are written.
bool convertNameField(uint8_t* field, size_t size, ConversionTable& table) {
  char name[64];
  if (size >= sizeof name) return false;
  std::memcpy(name, field, size);
  name[size] = '\0';
  char* converted = table.convertCString(name);
  if (converted == nullptr) return false;
  size_t n = std::strlen(converted) + 1;
  // A converted name of `size` bytes or more is cut to the field and then has no terminator within
  // it.
  if (n > size) n = size;
  std::memcpy(field, converted, n);
  return true;
}

int copyFrame(FILE* doc1, DatabaseHdrType* dbHeader, const DocHeaderType& docHeader,
              const PdbLayout& layout, ConversionTable& table) {
  // The name is converted before the header is encoded, so the written image carries the converted
  // name.
  if (!convertNameField(dbHeader->name, sizeof dbHeader->name, table)) return VLXErrConvert;

  uint8_t image[kDatabaseHdrSize];
  encodeDatabaseHdr(*dbHeader, image);
  if (std::fwrite(image, 1, kDatabaseHdrSize, doc1) != kDatabaseHdrSize) return VLXErrWrite;
  // The entries are written as record 0, then the text records, then the bookmarks; listEnd counts
  // the same entries.
  if (!writeRecordIndexes(doc1, &layout.record0, 1) ||
      !writeRecordIndexes(doc1, layout.text.data(), static_cast<uint32_t>(layout.text.size())) ||
      !writeRecordIndexes(doc1, layout.bookmarks.data(),
                          static_cast<uint32_t>(layout.bookmarks.size())))
    return VLXErrWrite;

  // For example, 3 text records and 2 bookmarks give 6 entries: kDatabaseHdrSize + 6 *
  // kRecordIndexSize.
  int64_t listEnd = kDatabaseHdrSize +
                    int64_t{kRecordIndexSize} * (1 + layout.text.size() + layout.bookmarks.size());
  int64_t firstGap = int64_t{layout.record0.offset} - listEnd;
  // A negative gap means record 0 would start inside the header or the record list.
  if (firstGap < 0) return VLXErrDamaged;
  if (!writeZeros(doc1, static_cast<uint64_t>(firstGap))) return VLXErrWrite;

  uint8_t docImage[kDocHeaderSize];
  encodeDocHeader(docHeader, docImage);
  if (std::fwrite(docImage, 1, kDocHeaderSize, doc1) != kDocHeaderSize) return VLXErrWrite;

  int64_t secondGap = int64_t(layout.textStart) - layout.record0.offset - kDocHeaderSize;
  if (secondGap < 0) return VLXErrDamaged;
  if (!writeZeros(doc1, static_cast<uint64_t>(secondGap))) return VLXErrWrite;
  return 0;
}

void mapLiteralRuns(uint8_t* text, uint64_t length, ConversionTable& table) {
  struct Mapper {
    uint8_t* text;
    const uint8_t* map;
    ConversionTable& table;
    bool countLost;
    const MemoryBytes* source;
    // Never done early: every token of the text is walked.
    bool done() const { return false; }
    bool byte(uint8_t) { return true; }
    bool pair(uint8_t) { return true; }
    // Only literal bytes are rewritten, so runs, pairs and back-references stay valid.
    bool reference(uint8_t, uint8_t) { return true; }  // both bytes keep their values
    bool literal(uint8_t b) {
      if (countLost) table.countLostBytes(&b, 1);
      text[source->at - 1] = map[b];
      return true;
    }
  };
  MemoryBytes source{text};
  Mapper mapper{text, table.table(), table, table.mapLosesCharacters(), &source};
  uint64_t consumed = 0;
  walkTokens(source, length, mapper, &consumed);
}

int copyBookmarks(FILE* doc0, FILE* doc1, const PdbLayout& layout, ConversionTable& table) {
  const std::vector<RecordIndexType>& marks = layout.bookmarks;
  for (size_t i = 0; i < marks.size(); ++i) {
    // The last bookmark ends at the file's end. For example, offsets 1000 and 1020 with a file
    // length of 1040 pass, while 1000 and 1025 fail.
    uint64_t next = i + 1 < marks.size() ? marks[i + 1].offset : layout.fileLength;
    // Testing next < offset first keeps the unsigned subtraction from wrapping.
    if (next < marks[i].offset || next - marks[i].offset != kBookmarkSize) return VLXErrDamaged;
  }
  // Every span is checked before anything is read or written.
  for (const RecordIndexType& mark : marks) {
    uint8_t record[kBookmarkSize];
    if (fseeko(doc0, static_cast<off_t>(mark.offset), SEEK_SET) != 0 ||
        std::fread(record, 1, kBookmarkSize, doc0) != kBookmarkSize)
      return VLXErrRead;
    if (!convertNameField(record, kBookmarkSize, table)) return VLXErrConvert;
    if (std::fwrite(record, 1, kBookmarkSize, doc1) != kBookmarkSize) return VLXErrWrite;
  }
  return 0;
}

}  // namespace vlx
