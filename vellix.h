// libvellix: e-text databases and text encodings. Include this for everything.
//
// WHAT IT DOES
//
// A Vellix e-text database is a Palm database (extension "pdb", type "TEXt",
// creator "REAd") whose record 0 describes a text and whose further records
// hold it in pieces of 4096 bytes, stored as they are or LZ77-compressed. The
// library reads and writes such databases, converts their text to and from
// plain text files and Unicode strings in any of 46 encodings, and guesses a
// text's encoding from a sample of its bytes.
//
// THE FLOW
//
//   FILE* in = docOpenR(path);                 // null: report VLXErrOpen (-1)
//   DatabaseHdrType dbHeader;
//   DocHeaderType docHeader;
//   int err = docHeaders(in, &dbHeader, &docHeader);       // a database?
//
//   uint8_t sample[1024];                      // what the guesser looks at
//   uint32_t length = sizeof sample, charsRead = 0;
//   err = docSample(in, &dbHeader, &docHeader, sample, &length, &charsRead);
//   //   (a text file: txtSample(in, sample, &length))
//
//   auto guesser = EncGuesser::initWithLangGroup(group, VLXPlatformPalm);
//   //   (a text file: VLXPlatformComputer)
//   uint64_t fileSize = ...;                   // the file's size in bytes
//   int32_t sure = 0;                          // 0 to 100; ask the user when low
//   VLXEnc source = docGuessEncoding(guesser.get(), sample, length, &docHeader,
//                                    charsRead, fileSize, &sure);
//   //   (a text file: a null docHeader; charsRead and fileSize are not used)
//
//   auto table = ConversionTable::conversionTableWithEncodingsSource(source, target);
//   FILE* out = docOpenW(outputPath);
//   err = pdbDocConvert(in, &dbHeader, &docHeader, out, nullptr, VLXTypeText, table.get());
//   //   (text to database: txtDocConvert(in, nullptr, name, out, VLXTypeDatabase,
//   //    table.get(), compress, session, progress, smallest))
//   docClose(out);
//   docClose(in);
//   if (err != 0) VLXErrRunAlertPanel(err);    // or show the code your own way
//
// Write to a temporary file beside the target and rename it into place when
// the conversion succeeds: a failed conversion leaves its output partly
// written.
//
// OWNERSHIP
//
// The caller opens and closes every stream (no function closes a stream it
// was given) and owns the header structures, the sample buffer, the guesser
// and the table. Objects come back as std::unique_ptr; strings by value.
// Byte buffers passed to ConversionTable::convertBytes come from malloc and
// are handed back (possibly moved) for the caller to free. The conversion
// functions own their working memory for the duration of one call.
//
// THREADS
//
// Every function and class may be used from several threads at once, each
// thread on its own objects (streams, headers, tables, guessers). Nothing is
// locked around a caller's object: one table or guesser must not be used by
// two threads at the same time. VLXEncShortNameCString's decimal fallback
// lives in a buffer of the calling thread.
//
// Two conversions work on helper threads when the machine has several
// processors, and return only when their helpers have ended:
//
//   txtDocConvert  compresses the records of a compressed database; it calls
//                  the progress indicator and the modal session only on the
//                  calling thread, once per record, in order.
//   pdbDocConvert  expands the records of a compressed database of 16 records
//                  or more written to a text file through a byte-to-byte
//                  table; the output is written on the calling thread, in
//                  order.
//
// Every other function works on the calling thread alone.
//
// VERSION (vellix_config.h, platform/version.h)
//
// VELLIX_VERSION_MAJOR, VELLIX_VERSION_MINOR, VELLIX_VERSION_PATCH,
// VELLIX_VERSION_NUMBER (major * 10000 + minor * 100 + patch) and
// VELLIX_VERSION_STRING ("major.minor.patch") are the version of these
// headers; VLXVersionNumber() and VLXVersionString() that of the library the
// program runs with:
//
//   if (VLXVersionNumber() < VELLIX_VERSION_NUMBER) ...  // an older library
//
// TEXTS
//
// The library's user-visible texts (alerts, encoding and menu names) are
// looked up in the text domain "vellix", whatever domain the program itself
// uses. The library binds that domain to the folder its catalogues were
// installed to (VELLIX_LOCALEDIR) when it is loaded; a program may bind it
// elsewhere with bindtextdomain("vellix", folder). Texts follow the locale
// the program set with setlocale and the LANGUAGE variable.
//
// ERROR CODES (engine/errors.h)
//
//   0   success            -1  VLXErrOpen          -2  VLXErrNotDoc
//   -3  VLXErrNotConforming                        -4  VLXErrDamaged
//   -5  VLXErrRead         -6  VLXErrWrite         -7  VLXErrMemory
//   -8  VLXErrConvert      -9  VLXErrSystemVersion (never returned)
//   -10 VLXErrTooLong (a text needs more than 65534 records)
//
// Which function returns which:
//
//   docOpenR, docOpenW   null on failure; the caller reports -1
//   docClose             fclose's result (0, or EOF)
//   docHeaders           -2, -3, -4, -5
//   docSample            -4, -5
//   txtSample            -5
//   docGuessEncoding     an encoding, or -2 when it cannot guess
//   pdbDocConvert        -4, -5, -6, -7, -8
//   txtDocConvert        -5, -6, -7, -8, -10
//   VLXErrRunAlertPanel  shows any code; returns the button chosen
//   vlx::readTextDocument  -1, -4, -5, -7 (docreader/document_reader.h)
//
// OTHER TEXT DOCUMENTS
//
// vlx::readTextDocument gives the plain text of RTF (and rtfd packages),
// HTML/XHTML, OpenDocument, Word, EPUB and FictionBook documents as a string
// for txtDocConvert's fileText; VLXTypeOfFile types their extensions as
// VLXTypeOtherText.
//
// ENCODING MENUS
//
// NSMenuVLXEncAdditions::addVLXEncItemsForPlatform fills a vlx::Menu
// (platform/menu.h) with the encodings of one side, tagged with their ids,
// for a front end's pop-up buttons; removeVLXEncItems takes them out again.
//
// Each header says exactly when: engine/doc_format.h (files and headers),
// engine/sampling.h, engine/conversion.h, engine/errors.h, engine/file_type.h,
// encodings/registry.h (encoding ids and names), encodings/lang_groups.h,
// encodings/enc_guesser.h, encodings/conversion_table.h,
// encodings/enc_menu_additions.h, docreader/document_reader.h,
// platform/version.h.
#pragma once

#include "docreader/document_reader.h"
#include "encodings/conversion_table.h"
#include "encodings/enc_guesser.h"
#include "encodings/enc_menu_additions.h"
#include "encodings/registry.h"
#include "encodings/string_additions.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "engine/errors.h"
#include "engine/file_type.h"
#include "engine/sampling.h"
#include "platform/localization.h"
#include "platform/menu.h"
#include "platform/ui.h"
#include "platform/version.h"
