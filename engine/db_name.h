// The database name for a text source, made from the source's file name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

// The database header's name field: at most 31 bytes and a zero byte.
inline constexpr size_t kDbNameSize = 32;

// Encodes a name in the target encoding; nothing when that is not possible.
using DbNameEncoder = std::function<std::optional<std::string>(std::u16string_view name)>;

// The database name for the file `filename`: its last path component without
// what follows its last "." (so ".hidden" gives an empty name), cut to its
// first 31 UTF-16 units (one fewer where the cut would split a surrogate pair),
// given to `encode`, and the first 31 bytes of the result followed by a zero
// byte. No encoded data gives the empty name.
void makeDbName(const std::string& filename, const DbNameEncoder& encode, char (&dbName)[kDbNameSize]);

}  // namespace vlx
