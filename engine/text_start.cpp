/*
 * Reads the start of a database's text. The layout is read and checked, then the text records are
 * read in order, expanded when the version is 2, and appended until the limit or the announced
 * length is reached. docTextStart clears the outputs first and again on failure, so a partial text
 * is never returned.
 */
#include "engine/text_start.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>

#include "engine/codec_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"

namespace vlx {
namespace {

int readStart(FILE* doc, const DatabaseHdrType& dbHeader, const DocHeaderType& docHeader, size_t limit,
              std::string* text, bool* more) {
  if (docHeader.version != 1 && docHeader.version != 2) return VLXErrDamaged;
  // With no text records, an announced length of 0 is an empty text and any other length is
  // damage.
  if (docHeader.records == 0) return docHeader.length == 0 ? 0 : VLXErrDamaged;
  PdbLayout layout;
  if (int rc = readPdbLayout(doc, dbHeader, docHeader.records, &layout)) return rc;
  if (int rc = checkPdbLayout(layout, docHeader.length)) return rc;

  // Only what record 0 announces is text; a record beyond it is not read.
  const uint64_t length = docHeader.length;
  std::string stored;
  uint8_t expanded[kDocRecordSize];
  size_t i = 0;
  // The last record read may carry the text past `limit`; the cut below removes the excess.
  for (; i < layout.text.size() && text->size() < limit && text->size() < length; ++i) {
    const uint64_t size = layout.textRecordEnd(i) - layout.text[i].offset;
    if (size > kDocMaxStoredRecord) return VLXErrDamaged;
    stored.resize(size);
    if (fseeko(doc, static_cast<off_t>(layout.text[i].offset), SEEK_SET) != 0) return VLXErrRead;
    if (size > 0 && std::fread(stored.data(), 1, size, doc) != size) return VLXErrRead;
    const char* bytes = stored.data();
    uint32_t written = static_cast<uint32_t>(size);
    if (docHeader.version == 2) {
      if (expandRecordChecked(reinterpret_cast<const uint8_t*>(stored.data()), static_cast<uint32_t>(size),
                              expanded, kDocRecordSize, &written) != 0)
        return VLXErrDamaged;
      bytes = reinterpret_cast<const char*>(expanded);
    }
    // The append is capped at what record 0 still announces: with a length of 5000 and 4096 bytes
    // held, at most 904 more are kept.
    text->append(bytes, static_cast<size_t>(std::min<uint64_t>(written, length - text->size())));
  }
  *more = text->size() > limit || (text->size() < length && i < layout.text.size());
  // `*more` was computed from the size before this cut, so a text that ran past the limit counts
  // as going on.
  if (text->size() > limit) text->resize(limit);
  return 0;
}

}  // namespace

int docTextStart(FILE* doc, const DatabaseHdrType& dbHeader, const DocHeaderType& docHeader, size_t limit,
                 std::string* text, bool* more) {
  text->clear();
  *more = false;
  const int rc = doc ? readStart(doc, dbHeader, docHeader, limit, text, more) : VLXErrRead;
  if (rc != 0) text->clear();
  return rc;
}

}  // namespace vlx
