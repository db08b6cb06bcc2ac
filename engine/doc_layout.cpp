/*
 * Converts the database header, record 0's description and the record list entries between
 * host-order structures and their big-endian file images, field by field at fixed offsets.
 * readPdbLayout builds on the entry reader: it seeks past the header, splits the record list into
 * record 0, the text records and the bookmark records, and notes the file length and where the
 * text begins and ends. checkPdbLayout then judges that layout against record 0's announced
 * length, with hasMissingTextRecord as its last test.
 */
#include "engine/byte_order_internal.h"
#include "engine/doc_layout_internal.h"

#include <sys/types.h>

#include <cstring>

#include "engine/errors.h"

namespace vlx {

// The name fills bytes 0 to 31 and numRecords ends at byte 77, which fills the 78-byte image.
// decodeDatabaseHdr reads the same offsets, so a change to one must be made in both.
void encodeDatabaseHdr(const DatabaseHdrType& h, uint8_t image[kDatabaseHdrSize]) {
  std::memcpy(image, h.name, 32);
  putBE16(image + 32, h.attributes);
  putBE16(image + 34, h.version);
  putBE32(image + 36, h.creationDate);
  putBE32(image + 40, h.modificationDate);
  putBE32(image + 44, h.lastBackupDate);
  putBE32(image + 48, h.modificationNumber);
  putBE32(image + 52, h.appInfoID);
  putBE32(image + 56, h.sortInfoID);
  std::memcpy(image + 60, h.type, 4);
  std::memcpy(image + 64, h.creator, 4);
  putBE32(image + 68, h.uniqueIDSeed);
  putBE32(image + 72, h.recordList.nextRecordListID);
  putBE16(image + 76, h.recordList.numRecords);
}

void decodeDatabaseHdr(const uint8_t image[kDatabaseHdrSize], DatabaseHdrType* h) {
  std::memcpy(h->name, image, 32);
  h->attributes = getBE16(image + 32);
  h->version = getBE16(image + 34);
  h->creationDate = getBE32(image + 36);
  h->modificationDate = getBE32(image + 40);
  h->lastBackupDate = getBE32(image + 44);
  h->modificationNumber = getBE32(image + 48);
  h->appInfoID = getBE32(image + 52);
  h->sortInfoID = getBE32(image + 56);
  std::memcpy(h->type, image + 60, 4);
  std::memcpy(h->creator, image + 64, 4);
  h->uniqueIDSeed = getBE32(image + 68);
  h->recordList.nextRecordListID = getBE32(image + 72);
  h->recordList.numRecords = getBE16(image + 76);
}

void encodeDocHeader(const DocHeaderType& h, uint8_t image[kDocHeaderSize]) {
  putBE16(image, h.version);
  putBE16(image + 2, h.spare);
  putBE32(image + 4, h.length);
  putBE16(image + 8, h.records);
  putBE16(image + 10, h.recordSize);
  putBE32(image + 12, h.position);
}

void decodeDocHeader(const uint8_t image[kDocHeaderSize], DocHeaderType* h) {
  h->version = getBE16(image);
  h->spare = getBE16(image + 2);
  h->length = getBE32(image + 4);
  h->records = getBE16(image + 8);
  h->recordSize = getBE16(image + 10);
  h->position = getBE32(image + 12);
}

void encodeRecordIndex(const RecordIndexType& e, uint8_t image[kRecordIndexSize]) {
  putBE32(image, e.offset);
  image[4] = e.attributes;
  std::memcpy(image + 5, e.uniqueID, 3);
}

void decodeRecordIndex(const uint8_t image[kRecordIndexSize], RecordIndexType* e) {
  e->offset = getBE32(image);
  e->attributes = image[4];
  std::memcpy(e->uniqueID, image + 5, 3);
}

bool readRecordIndexes(FILE* doc, RecordIndexType* entries, uint32_t count) {
  uint8_t image[kRecordIndexSize];
  for (uint32_t i = 0; i < count; ++i) {
    if (std::fread(image, 1, kRecordIndexSize, doc) != kRecordIndexSize) return false;
    decodeRecordIndex(image, &entries[i]);
  }
  return true;
}

bool writeRecordIndexes(FILE* doc, const RecordIndexType* entries, uint32_t count) {
  uint8_t image[kRecordIndexSize];
  for (uint32_t i = 0; i < count; ++i) {
    encodeRecordIndex(entries[i], image);
    if (std::fwrite(image, 1, kRecordIndexSize, doc) != kRecordIndexSize) return false;
  }
  return true;
}

bool writeZeros(FILE* doc, uint64_t count) {
  // The zeros go out in chunks of at most 4096 bytes, so 10000 zeros are written as 4096, 4096 and
  // 1808.
  static const uint8_t zeros[4096] = {};
  while (count > 0) {
    size_t chunk = count < sizeof zeros ? static_cast<size_t>(count) : sizeof zeros;
    if (std::fwrite(zeros, 1, chunk, doc) != chunk) return false;
    count -= chunk;
  }
  return true;
}

int readPdbLayout(FILE* doc, const DatabaseHdrType& dbHeader, uint16_t r, PdbLayout* layout) {
  uint32_t numRecords = dbHeader.recordList.numRecords;
  // The list must hold record 0 and all r text records, so r = 3 needs at least 4 entries.
  if (numRecords < uint32_t{r} + 1) return VLXErrDamaged;
  // The record list begins right after the 78-byte header, and its first entry is record 0.
  if (fseeko(doc, kDatabaseHdrSize, SEEK_SET) != 0) return VLXErrRead;
  if (!readRecordIndexes(doc, &layout->record0, 1)) return VLXErrRead;
  layout->text.resize(r);
  if (!readRecordIndexes(doc, layout->text.data(), r)) return VLXErrRead;
  // The entries left over are bookmarks: 10 records with r = 3 leave t = 6. The check above keeps
  // this subtraction from wrapping.
  uint32_t t = numRecords - r - 1;
  layout->bookmarks.resize(t);
  if (!readRecordIndexes(doc, layout->bookmarks.data(), t)) return VLXErrRead;

  // fileLen puts the position back, so the stream still stands just after the record list.
  long length = fileLen(doc);
  if (length < 0) return VLXErrRead;
  layout->fileLength = static_cast<uint64_t>(length);
  // Without bookmarks, the last text record runs to the end of the file.
  layout->textEnd = t > 0 ? layout->bookmarks[0].offset : layout->fileLength;
  layout->textStart = r > 0 ? layout->text[0].offset : layout->textEnd;
  return 0;
}

bool hasMissingTextRecord(const PdbLayout& layout, uint32_t textLength) {
  // Only records whose first text byte, at i * 4096, lies inside textLength are tested. A length
  // of 5000 tests records 0 and 1 but not record 2, which would start at 8192.
  for (size_t i = 0; i < layout.text.size() && uint64_t{i} * kDocRecordSize < textLength; ++i) {
    if (layout.textRecordEnd(i) == layout.text[i].offset) return true;
  }
  return false;
}

int checkPdbLayout(const PdbLayout& layout, uint32_t textLength) {
  // Each of three faults gives -4: text running past the end of the file, a text record ending
  // before it starts, or an empty record within the announced text.
  if (layout.textEnd > layout.fileLength) return VLXErrDamaged;
  for (size_t i = 0; i < layout.text.size(); ++i) {
    if (layout.textRecordEnd(i) < layout.text[i].offset) return VLXErrDamaged;
  }
  if (hasMissingTextRecord(layout, textLength)) return VLXErrDamaged;
  return 0;
}

}  // namespace vlx
