/*
 * Builds the 32-byte database name field from a file name: the base name is cut in UTF-16 units,
 * given to the caller's encoder, cut again in bytes and ended with a zero byte.
 */
#include "engine/db_name.h"

#include <algorithm>
#include <cstring>

#include "platform/localization.h"
#include "platform/path_utils.h"

namespace vlx {

void makeDbName(const std::string& filename, const DbNameEncoder& encode, char (&dbName)[kDbNameSize]) {
  constexpr size_t kMaxLength = kDbNameSize - 1;
  std::u16string name = utf8ToUtf16(lastPathComponentWithoutExtension(filename));
  if (name.size() > kMaxLength) {
    // Whole characters only: a surrogate pair stays together.
    size_t cut = kMaxLength;
    if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;
    name.resize(cut);
  }
  const std::optional<std::string> encoded = encode(name);
  // When the encoder gives nothing, n stays 0 and the field is a single zero byte.
  const size_t n = encoded ? std::min(encoded->size(), kMaxLength) : 0;
  if (n) std::memcpy(dbName, encoded->data(), n);
  dbName[n] = '\0';
}

}  // namespace vlx
