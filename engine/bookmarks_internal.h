// Making the bookmark records of a new database.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bookmarks.h"

namespace vlx {

using BookmarkRecord = std::array<uint8_t, kDocBookmarkSize>;

// The records of `bookmarks` for `text` as `table` encodes it into a stored
// text of `storedLength` bytes (see txtDocConvertWithBookmarks for which are
// left out). -8 when the table gives no bytes.
int makeBookmarkRecords(const std::u16string& text, const std::vector<DocBookmark>& bookmarks,
                        ConversionTable& table, uint32_t storedLength, std::vector<BookmarkRecord>* records);

}  // namespace vlx
