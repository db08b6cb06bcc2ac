// The domain file format: one JSON object per domain, its members the keys.
// Integers, reals, booleans, strings, arrays and objects map onto the value
// kinds directly; a data block is the object {"$data": "<base64>"}.
#include <limits>

#include "platform/user_defaults_internal.h"

namespace vlx::defaults_internal {
namespace {

using json = nlohmann::json;

// The one member name that marks a JSON object as a data block; jsonFromValue writes it and
// isDataObject looks for it.
constexpr char kDataKey[] = "$data";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes each full group of three bytes as four characters, then one or two leftover bytes with
// "==" or "=" padding; for 5 bytes the loop takes bytes 0 to 2 and the two-byte branch adds three
// characters and '=', 8 in all, matching the reserve (5 + 2) / 3 * 4 = 8.
std::string base64Encode(const DefaultsData& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  if (i + 1 == data.size()) {
    const uint32_t n = uint32_t{data[i]} << 16;
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == data.size()) {
    const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// The position of c in kBase64, or -1 for any other character, '=' included.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict decoding: length a multiple of 4, padding only at the end.
std::optional<DefaultsData> base64Decode(const std::string& text) {
  // Strips at most two trailing '=' and decodes 6 bits per character, emitting a byte each time 8
  // bits gather; fewer than 8 leftover bits are dropped, so 8 characters with one pad give 7 * 6 =
  // 42 bits and 5 bytes. An '=' earlier than the last two places fails as a non-digit.
  if (text.size() % 4 != 0) return std::nullopt;
  size_t end = text.size();
  size_t pad = 0;
  while (pad < 2 && end > 0 && text[end - 1] == '=') --end, ++pad;
  DefaultsData out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < end; ++i) {
    const int d = base64Digit(text[i]);
    if (d < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// Only an object with exactly one member, "$data", whose value is a string counts; an object with
// "$data" and any other member reads as a dictionary.
bool isDataObject(const json& j) {
  if (!j.is_object() || j.size() != 1) return false;
  auto it = j.find(kDataKey);
  return it != j.end() && it->is_string();
}

}  // namespace

// Recursive; null elements of arrays are dropped as well, so [1, null, 2] reads as a two-element
// array.
std::optional<DefaultsValue> valueFromJson(const json& j) {
  switch (j.type()) {
    case json::value_t::boolean:
      return DefaultsValue(j.get<bool>());
    case json::value_t::number_integer:
      return DefaultsValue(j.get<int64_t>());
    case json::value_t::number_unsigned: {
      const uint64_t u = j.get<uint64_t>();
      // An unsigned value above the int64_t range becomes a double, so 2^63 reads as a real, and
      // values past 2^53 may lose low digits.
      if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return DefaultsValue(static_cast<int64_t>(u));
      return DefaultsValue(static_cast<double>(u));
    }
    case json::value_t::number_float:
      return DefaultsValue(j.get<double>());
    case json::value_t::string:
      return DefaultsValue(j.get<std::string>());
    case json::value_t::array: {
      DefaultsArray array;
      array.reserve(j.size());
      for (const auto& element : j) {
        if (auto v = valueFromJson(element)) array.push_back(std::move(*v));
      }
      return DefaultsValue(std::move(array));
    }
    case json::value_t::object: {
      if (isDataObject(j)) {
        // A "$data" string that fails strict decoding falls through, leaving a one-key dictionary
        // that holds the string.
        if (auto data = base64Decode(j.find(kDataKey)->get<std::string>())) return DefaultsValue(std::move(*data));
      }
      return DefaultsValue(dictionaryFromJson(j));
    }
    default:  // null, binary, discarded
      return std::nullopt;
  }
}

bool nestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // A backslash inside a string makes the next character plain, so an escaped quote does not
      // end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

namespace {

// Whether `text` is within a domain file's size and nesting `maxDepth`.
bool withinBounds(std::string_view text, int maxDepth) {
  return text.size() <= kMaxDomainFileSize && nestingWithin(text, maxDepth);
}

// One JSON value of any type within the bounds; nothing otherwise.
std::optional<json> parseWithin(std::string_view text, int maxDepth) {
  // The depth check runs before the recursive parser, so the parser never sees text nested deeper
  // than maxDepth.
  if (!withinBounds(text, maxDepth)) return std::nullopt;
  try {
    // With exceptions off, a syntax error yields a discarded value instead of throwing.
    json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  } catch (...) {  // allocation failure; the parser itself does not throw here
    return std::nullopt;
  }
}

}  // namespace

std::optional<json> parseDomainJson(std::string_view text) {
  std::optional<json> parsed = parseWithin(text, kMaxNestingDepth);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

// A value stands one level below a domain's object.
std::optional<json> parseJsonValue(std::string_view text) { return parseWithin(text, kMaxNestingDepth - 1); }

// Uses the full depth, since the text includes the domain object's own braces.
bool writableDomainText(std::string_view text) { return withinBounds(text, kMaxNestingDepth); }

DefaultsDictionary dictionaryFromJson(const json& object) {
  DefaultsDictionary dict;
  if (!object.is_object()) return dict;
  for (const auto& [key, member] : object.items()) {
    if (auto v = valueFromJson(member)) dict.insert_or_assign(key, std::move(*v));
  }
  return dict;
}

json jsonFromValue(const DefaultsValue& value) {
  struct Visitor {
    json operator()(int64_t v) const { return v; }
    json operator()(double v) const { return v; }
    json operator()(bool v) const { return v; }
    json operator()(const std::string& v) const { return v; }
    // A data block is written as {"$data": base64}, the form isDataObject and base64Decode read
    // back.
    json operator()(const DefaultsData& v) const { return json{{kDataKey, base64Encode(v)}}; }
    json operator()(const DefaultsArray& v) const {
      json array = json::array();
      for (const auto& element : v) array.push_back(jsonFromValue(element));
      return array;
    }
    json operator()(const DefaultsDictionary& v) const { return jsonFromDictionary(v); }
  };
  // std::visit needs an overload for each alternative of the stored variant, or it does not
  // compile.
  return std::visit(Visitor{}, value.storage());
}

json jsonFromDictionary(const DefaultsDictionary& dict) {
  json object = json::object();
  for (const auto& [key, value] : dict) object[key] = jsonFromValue(value);
  return object;
}

std::optional<DefaultsDictionary> parseDomainText(std::string_view text) {
  auto object = parseDomainJson(text);
  if (!object) return std::nullopt;
  try {
    // The try covers the allocations of dictionaryFromJson, so parseDomainText never throws.
    return dictionaryFromJson(*object);
  } catch (...) {
    return std::nullopt;
  }
}

std::string serializeDomain(const json& object) {
  // Indent 2 with ensure_ascii false writes non-ASCII text as UTF-8 rather than escapes; the
  // replace handler writes invalid bytes as U+FFFD instead of throwing.
  return object.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace vlx::defaults_internal
