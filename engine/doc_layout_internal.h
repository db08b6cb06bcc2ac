// Serialising the database structures to and from their big-endian file
// images. Shared by the readers and writers of the engine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/doc_format.h"

// Length of the file in bytes, or -1; the stream's position is kept.
extern "C" long fileLen(FILE* doc);

namespace vlx {

void encodeDatabaseHdr(const DatabaseHdrType& header, uint8_t image[kDatabaseHdrSize]);
void decodeDatabaseHdr(const uint8_t image[kDatabaseHdrSize], DatabaseHdrType* header);
void encodeDocHeader(const DocHeaderType& header, uint8_t image[kDocHeaderSize]);
void decodeDocHeader(const uint8_t image[kDocHeaderSize], DocHeaderType* header);
void encodeRecordIndex(const RecordIndexType& entry, uint8_t image[kRecordIndexSize]);
void decodeRecordIndex(const uint8_t image[kRecordIndexSize], RecordIndexType* entry);

// Reads `count` record list entries from the stream's position into
// `entries`; false unless all of them come.
bool readRecordIndexes(FILE* doc, RecordIndexType* entries, uint32_t count);
// Writes `count` entries; false on a short write.
bool writeRecordIndexes(FILE* doc, const RecordIndexType* entries, uint32_t count);

// Writes `count` zero bytes; false on a short write.
bool writeZeros(FILE* doc, uint64_t count);

// Where the records of a database sit, as its record list tells.
struct PdbLayout {
  RecordIndexType record0;
  std::vector<RecordIndexType> text;       // records 1 to r
  std::vector<RecordIndexType> bookmarks;  // the t records after them
  uint64_t fileLength = 0;
  uint64_t textStart = 0;  // record 1's offset (textEnd when there is no text record)
  uint64_t textEnd = 0;    // the first record after the text's offset, else the end of the file

  // Where text record i (0-based) ends: the next record's offset.
  uint64_t textRecordEnd(size_t i) const {
    return i + 1 < text.size() ? text[i + 1].offset : textEnd;
  }
};

// Reads the record list of a database with `r` text records: -4 when
// `numRecords` is below r + 1, -5 when an entry cannot be read or the file's
// length cannot be told. The stream is left after the record list.
int readPdbLayout(FILE* doc, const DatabaseHdrType& dbHeader, uint16_t r, PdbLayout* layout);

// Whether a text record that the text of `textLength` bytes (record 0's
// `length`) reaches into is empty: its 4096 bytes (or the text's last bytes)
// are missing, though the records around it are whole. Empty records beyond
// the announced text lose nothing.
bool hasMissingTextRecord(const PdbLayout& layout, uint32_t textLength);

// -4 when the text records' offsets decrease, the text reaches past the end of
// the file, or a text record within the `textLength` bytes announced is empty
// (hasMissingTextRecord); else 0.
int checkPdbLayout(const PdbLayout& layout, uint32_t textLength);

}  // namespace vlx
