// Content sampling: the bytes the encoding guesser looks at, and the guess
// step. From a database only the bytes 0x80 and above of the stored text are
// gathered (those tell 8-bit encodings apart), walking compressed records
// token by token; from a text file its first bytes as they are.
#pragma once

#include <cstdint>
#include <cstdio>

#include "encodings/enc_guesser.h"
#include "encodings/registry.h"
#include "engine/doc_format.h"
#include "platform/export.h"

// Gathers up to *docSampleLength (the buffer's capacity) bytes of 0x80 and
// above from the stored text of the database `doc0`, whose headers
// docHeaders() filled. On success returns 0 and sets *docSampleLength to the
// bytes gathered and *charsReadForSample to the stored bytes consumed from the
// start of record 1 (compressed bytes for a compressed text). Returns -4 for a
// record 0 of another version than 1 or 2, no text records while record 0
// announces a text (without text records and with a length of 0 the text is
// empty: 0, with nothing gathered or consumed), more text records than the
// database holds, a stored text that ends before it starts, or an empty text
// record within the text record 0 announces (as pdbDocConvert refuses it); -5 for
// a failed seek or read, including a file that ends before the stored text
// does. On failure the out-parameters keep their values. Reads byte by byte
// through the stream's buffer and stops as soon as the sample is full.
//
// Of a compressed text only the bytes of literal runs are gathered, not those
// that back-references repeat, unless the text's bytes of 0x80 and above,
// repeated ones included, read as UTF-8 with a sequence of two bytes or more
// (a sequence cut off by the capacity allowed): then those are the sample,
// their sequences whole, as they would be for the same text stored as is.
VLX_API int docSample(FILE* doc0, const DatabaseHdrType* dbHeader, const DocHeaderType* docHeader,
                      uint8_t* docSampleBuffer, uint32_t* docSampleLength,
                      uint32_t* charsReadForSample);

// Reads the first *docSampleLength bytes of the text file `doc0` (fewer when
// the file is shorter) into `docSampleBuffer`; returns 0 with *docSampleLength
// set to the bytes read, or -5 on a failed seek or read.
VLX_API int txtSample(FILE* doc0, uint8_t* docSampleBuffer, uint32_t* docSampleLength);

// The guess step: guesses with `guesser` the encoding of the `docSampleLength`
// bytes at `docSampleBuffer` that docSample or txtSample gathered, and stores
// the probability index (0 to 100) in *probIndex when it is not null.
//
// For a database pass its record 0 `docHeader` (as docHeaders filled it), the
// `charsReadForSample` docSample gave and the size of the file in bytes: the
// guesser is told how many bytes were passed over to gather the sample, which
// lowers the index of a sample gathered from a long text. That count is
// `charsReadForSample` for a text stored as is (or one whose record 0 gives
// no length); for a compressed text it is scaled to the text's bytes as
// charsReadForSample x ((fileSize x 95) / length) / 100, each division
// dropping its remainder, computed in 64 bits (fileSize x 95 would wrap in 32
// bits for files above 45 MB) and held to 2^32 - 1. For a text file pass a null
// `docHeader`: nothing was passed over, and `charsReadForSample` and
// `fileSize` are not used.
//
// Returns what EncGuesser::encodingOfString returns: a candidate of the
// guesser's group, 8 (Plain ASCII), 168 (UTF-16), 169 (UTF-8) or -2 (cannot
// guess); -2 with an index of 0 for a null `guesser`.
VLX_API VLXEnc docGuessEncoding(EncGuesser* guesser, const uint8_t* docSampleBuffer,
                                uint32_t docSampleLength, const DocHeaderType* docHeader,
                                uint32_t charsReadForSample, uint64_t fileSize,
                                int32_t* probIndex);
