#include "programs/vellix/name_quoting.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace vlx {

namespace {

bool plainAscii(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* p = "%+,-./:=@_^"; *p; ++p)
    if (c == static_cast<unsigned char>(*p)) return true;
  return false;
}

// One byte inside $'...'.
std::string escapedByte(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      return octal;
    }
  }
}

}  // namespace

std::string shellQuotedName(const std::string& name) {
  // The name in runs: characters shown inside single quotes, bytes escaped
  // in $'...', and single quotes themselves.
  enum class Kind { Quoted, Escaped, Apostrophe };
  std::string out;
  Kind open = Kind::Apostrophe;  // the run being written; none at first
  bool plain = !name.empty() && name[0] != '~' && name[0] != '#';
  const auto enter = [&](Kind kind) {
    if (open == kind && kind != Kind::Apostrophe) return;
    if (open == Kind::Quoted || open == Kind::Escaped) out += '\'';
    if (kind == Kind::Quoted) out += '\'';
    if (kind == Kind::Escaped) out += "$'";
    open = kind;
  };
  const int32_t length = static_cast<int32_t>(name.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c == '\'') {
      plain = false;
      enter(Kind::Apostrophe);
      out += "\\'";
    } else if (c >= 0x20 && c < 0x7F) {
      plain = plain && plainAscii(static_cast<unsigned char>(c));
      enter(Kind::Quoted);
      out += static_cast<char>(c);
    } else if (c >= 0x80 && u_isprint(c)) {
      enter(Kind::Quoted);
      out.append(name, static_cast<size_t>(start), static_cast<size_t>(i - start));
    } else {
      // A control character, a character that prints nothing (or moves the
      // text, as the direction marks do), or bytes that are no UTF-8.
      plain = false;
      enter(Kind::Escaped);
      for (int32_t b = start; b < i; ++b) out += escapedByte(bytes[b]);
    }
  }
  if (plain) return name;
  if (open == Kind::Quoted || open == Kind::Escaped) out += '\'';
  return out.empty() ? "''" : out;
}

}  // namespace vlx
