// Bookmarks of e-text databases: records after the text records, 20 bytes
// each, holding a NUL-terminated name of at most 15 bytes in the database's
// encoding and then the 4-byte big-endian offset of a position in the text.
// Handheld document readers list them; the text records and record 0 are the
// same with or without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "encodings/conversion_table.h"
#include "engine/doc_format.h"
#include "platform/export.h"
#include "platform/ui.h"

// A bookmark to write: a position in a text given as a string (in UTF-16
// units, normally where a heading's line starts) and its name.
struct DocBookmark {
  size_t position = 0;
  std::u16string name;
};

// A bookmark as a database holds it: the name's bytes and the offset.
struct StoredBookmark {
  std::string name;
  uint32_t offset = 0;
};

constexpr size_t kDocBookmarkSize = 20;
constexpr size_t kDocBookmarkNameBytes = 15;

// txtDocConvert of the string `fileText` into a database (type VLXTypeDatabase)
// that also gets a bookmark record for each of `bookmarks`, in the order of
// their positions, after the text records. A bookmark's offset is where its
// position's character starts in the stored text (line ends made LF); one at
// or past the end of the text, or at the position of an earlier one, is left
// out, and there are never more records than a database can count. Results
// as txtDocConvert's.
VLX_API int txtDocConvertWithBookmarks(const std::u16string& fileText, const std::vector<DocBookmark>& bookmarks,
                                       const char* dbName, FILE* doc1, ConversionTable* table, bool compress,
                                       vlx::ModalSession* session, vlx::ProgressIndicator* progress,
                                       bool smallest = false);

// The name of a bookmark in the target encoding of `table`: control
// characters and runs of blanks become one blank, a character the encoding
// lacks is approximated (its letter without accents, a plain quote, dash,
// blank or "..." for typographic ones) or written as "?", and the name is cut
// to 15 bytes without splitting a character. A character whose bytes would
// hold a NUL (UTF-16) is left out.
VLX_EXPORT std::string docBookmarkName(std::u16string_view title, ConversionTable& table);

// Reads the bookmark records of the database `doc` (its headers as docHeaders
// filled them) in the order of the record list. Returns 0; -4 when the records
// after the text are not 20 bytes each, record 0's record count does not fit
// the header's, or a bookmark lies outside the file; -5 when reading fails.
VLX_API int docBookmarks(FILE* doc, const DatabaseHdrType* dbHeader, const DocHeaderType* docHeader,
                         std::vector<StoredBookmark>* bookmarks);
