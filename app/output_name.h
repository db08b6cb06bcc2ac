// Output file names: the source's path with an old encoding suffix removed,
// the target encoding's suffix " (Short-Name)" inserted before the extension
// and the extension replaced, never longer than 1023 bytes, and the name
// itself never longer than a file system allows one name to be.
#pragma once

#include <climits>
#include <cstddef>

#include "encodings/registry.h"

// Size of the path buffers the converter works in, terminator included.
constexpr size_t kPathBufferSize = 1024;
// The longest name (one path component) in bytes that Linux file systems
// allow.
constexpr size_t kMaxNameLength = NAME_MAX;
// The longest source path the converter takes, in bytes: a source is taken in
// at most 1023 bytes with its terminator, one fewer than an output name may
// fill. Longer paths are refused (the read-failure alert) before anything is
// opened.
constexpr size_t kMaxSourcePathLength = kPathBufferSize - 2;

// " (Short-Name)" of `enc` in a static buffer that the next call overwrites;
// " (?)" when it cannot be formatted.
const char* encodingSuffix(VLXEnc enc);
// `suffix` points at the blank before a "(": the length of the encoding suffix
// that starts there (a known short name, or an identifier's decimal text, then
// ")"), or 0 when there is none.
size_t encodingSuffixLen(const char* suffix);
// Rewrites the NUL-terminated path in `filename` (a buffer of kPathBufferSize
// bytes) in place: old suffix out, the suffix of `encForSuffix` in, extension
// `extension` (without the dot). A path that would pass 1023 bytes loses the
// end of its name. Then a name (the last component) longer than
// `maxNameLength` bytes loses the end of its part before the suffix, never
// part of a UTF-8 character, keeping the suffix and the extension; when that
// part is too short to give way, the name is left longer (the caller checks).
// Returns `filename`, or null (the buffer unchanged) when even the whole name
// would not make room within 1023 bytes, so the cut would reach into the folder.
char* filenameByAppending(char* filename, VLXEnc encForSuffix, const char* extension,
                          size_t maxNameLength = kMaxNameLength);
