// The start of a file's text as a person reads it in a chosen encoding: what
// the encoding question shows, so that "the encoding in which the text reads
// correctly" can be picked by looking.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "encodings/registry.h"
#include "engine/file_type.h"

namespace vlx {

// About this many bytes of text are shown.
constexpr size_t kPreviewBytes = 1024;

// The first bytes of a file's text as stored, before decoding.
struct TextStart {
  std::string bytes;
  bool more = false;  // the text goes on after them
};

// Reads up to `limit` bytes from the start of the text of `path`: for a
// database (type 1) the text of its first records, expanded; for any other
// type the file's first bytes. Nothing when the file cannot be opened or its
// structure is damaged.
std::optional<TextStart> readTextStart(const std::string& path, VLXType type, size_t limit = kPreviewBytes);

// Decodes `bytes` in `enc`, writing U+FFFD for each byte (or UTF-16 unit) that
// does not decode, so that a wrong encoding shows as such instead of nothing.
std::u16string decodeLossily(const std::string& bytes, VLXEnc enc);

// The text to show for `start` decoded in `enc`: whole lines only when more
// text follows (a first line longer than the preview is cut after a word and
// marked with an ellipsis), line ends as "\n", and every control character
// other than newline and tab replaced by U+FFFD, so that no byte of the file
// can act on a terminal.
std::u16string previewText(const TextStart& start, VLXEnc enc);

}  // namespace vlx
