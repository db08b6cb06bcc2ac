// Pieces of the database-to-text and database-to-database conversion shared
// by its source files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "encodings/conversion_table.h"
#include "engine/doc_format.h"
#include "engine/doc_layout_internal.h"
#include "engine/text_buffer_internal.h"

namespace vlx {

// Writes the header (its name converted), the record list, record 0 and the
// gaps between them as zero bytes, so every record keeps its offset.
int copyFrame(FILE* doc1, DatabaseHdrType* dbHeader, const DocHeaderType& docHeader,
              const PdbLayout& layout, ConversionTable& table);

// Re-encodes the bytes of the literal runs of a compressed stored text in
// place through the table's map, which counts what it cannot write;
// everything else keeps its value.
void mapLiteralRuns(uint8_t* text, uint64_t length, ConversionTable& table);

// Checks that the records after the text are 20 bytes each, then copies them
// from `doc0` to `doc1` with their names converted.
int copyBookmarks(FILE* doc0, FILE* doc1, const PdbLayout& layout, ConversionTable& table);

// Converts, with `table`, the NUL-terminated name held in the first `size`
// bytes of `field` (not necessarily terminated there) in place. False when
// the table fails.
bool convertNameField(uint8_t* field, size_t size, ConversionTable& table);

}  // namespace vlx
