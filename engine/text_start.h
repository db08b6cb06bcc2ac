// The start of a database's text, expanded, for showing it to a person
// before its encoding is settled.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/doc_format.h"

namespace vlx {

// Reads the text records of the database `doc` (headers from docHeaders) from
// the first on, expanding compressed ones, until `limit` bytes of text are
// gathered or the text ends, and puts at most `limit` bytes of it, as the
// records hold them, into `text`. `*more` tells whether the text goes on after
// them. Returns 0, or -4 for a damaged structure (as pdbDocConvert checks it,
// for the records read), -5 when a read or seek fails. On failure `text` is
// empty.
int docTextStart(FILE* doc, const DatabaseHdrType& dbHeader, const DocHeaderType& docHeader, size_t limit,
                 std::string* text, bool* more);

}  // namespace vlx
