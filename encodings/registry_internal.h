// The registry's table, for the library's own modules.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "encodings/registry.h"

namespace vlx::registry {

// Which platform numbering an entry's system encoding is given in.
enum class SystemNumbering : uint8_t { NS, CF };

struct EncodingInfo {
  VLXEnc id;
  const char* shortName;
  const char* longName;  // also the key of the localized display name
  VLXPlatform platform;  // 1 computer only, 0 also the handheld
  SystemNumbering numbering;
  uint32_t systemEncoding;
};

// The entry of `enc`, or null for an id the registry does not list.
const EncodingInfo* find(VLXEnc enc);
// All 46 entries in increasing id order.
std::span<const EncodingInfo> all();

// The encoding of the user's locale (its character set, as LC_ALL, LC_CTYPE
// or LANG name it): UTF-8 in a UTF-8 locale; Western - Windows/Palm when the
// locale's character set has no number here or is plain ASCII.
VLXEnc encodingOfUserLocale();

}  // namespace vlx::registry

// Display name of a listed id, -2 or 256; nothing for any other id.
std::optional<std::u16string> vlxEncNameOrNil(VLXEnc enc);
