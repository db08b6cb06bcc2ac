// Converting whole texts between e-text databases, text files and strings.
#pragma once

#include <cstdio>
#include <string>

#include "encodings/conversion_table.h"
#include "engine/doc_format.h"
#include "engine/file_type.h"
#include "platform/export.h"
#include "platform/ui.h"

// Reads the database `doc0` (headers from docHeaders) and writes its text to
// `doc1` converted by `table`: as a text file, or with type1 == VLXTypeDatabase
// as a re-encoded database with its bookmarks, every record at its old offset
// (the name is converted in a copy of `dbHeader`; the caller's stays as it
// is). With `result` given, the text is decoded into it instead and nothing is
// written; text the table cannot decode gives an empty string and still 0.
// The text is what the records hold: a compressed text is cut to record 0's
// `length` when its records expand to more, and is what they expand to when
// they give less. A database without text records holds an empty text when
// its `length` is 0. An empty text record within `length`, however, is a
// piece of the text missing between the others, not a shorter text.
// Returns 0 or an error code:
//   -4 damaged: version not 1 or 2, no text records with a `length` other than
//      0, too few records, record offsets that decrease or point past the end
//      of the file, an empty text record (one whose offset is the next
//      record's) that the `length` announced reaches into, a stored record
//      over 8192 bytes, a record that expands
//      past 4096 bytes or reaches before its own start, records expanding to
//      more than `length` rounded up to whole records, bookmark records not 20
//      bytes each (database mode);
//   -5 a read or seek fails; -6 a write fails; -7 no memory;
//   -8 the table fails, or offers no byte map in database mode (refused before
//      anything is written, since the copied offsets need the length kept).
// A compressed text written to a file goes out record by record, so a damaged
// record found late leaves the records before it written.
VLX_API int pdbDocConvert(FILE* doc0, const DatabaseHdrType* dbHeader,
                          const DocHeaderType* docHeader, FILE* doc1, std::u16string* result,
                          VLXType type1, ConversionTable* table);

// Writes the text of `doc0` (or `fileText` when given) converted by `table` to
// `doc1`: as a database named `dbName` (compressed or not) when type1 is
// VLXTypeDatabase, else as plain text. With `compress` and `smallest`, every
// record is compressed into the fewest bytes the record format allows
// (docCompressRecordSmallest; slower) rather than by docCompressRecord.
// Pumps `session` and advances `progress`
// after each compressed record, in order, on the calling thread; on a machine
// with several processors the records are compressed on helper threads as
// well, with the same output. A name longer than 31 bytes is cut to 31.
// `doc0` is read to its end: a regular file from its start; a source whose
// size cannot be told by seeking (a pipe, a device, a file of the proc file
// system) from where it stands, and refused with -10 once it has given more
// than a database holds (65534 records of 4096 bytes).
// Returns 0 or an error code: -5 when the source cannot be read, -6 when the
// output cannot be written, -7 no memory (or a source over 4 GB for text
// output), -8 when the table gives no text (no table, or bytes that do not
// decode), -10 for a text a database cannot hold: refused before it is read
// when the file's size already tells so, else before anything is written.
VLX_API int txtDocConvert(FILE* doc0, const std::u16string* fileText, const char* dbName,
                          FILE* doc1, VLXType type1, ConversionTable* table, bool compress,
                          vlx::ModalSession* session, vlx::ProgressIndicator* progress,
                          bool smallest = false);
