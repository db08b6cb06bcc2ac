/*
 * Keeps a MemoryPasteboard's contents as a vector of type/value pairs in declaration order, which
 * is the order types() reports. declareTypes resets that vector with an empty (monostate) value
 * per type. setString and setPropertyList then fill only types already declared. The two readers
 * return a value only when the stored alternative is the kind asked for, so a declared but unset
 * type reads as nothing.
 */
#include "toolkit/pasteboard.h"

namespace vlx {

std::string filenamePboardType(const std::string& extension) { return "filenames:" + extension; }

Pasteboard::~Pasteboard() = default;

std::vector<std::string> MemoryPasteboard::types() const {
  std::vector<std::string> result;
  for (const auto& [type, value] : contents_) result.push_back(type);
  return result;
}

void MemoryPasteboard::declareTypes(const std::vector<std::string>& types) {
  contents_.clear();
  // A type listed twice is kept once, at its first position: {"a", "b", "a"} declares two entries.
  for (const std::string& type : types)
    if (!find(type)) contents_.emplace_back(type, std::monostate{});
}

MemoryPasteboard::Value* MemoryPasteboard::find(const std::string& type) {
  for (auto& [t, value] : contents_)
    if (t == type) return &value;
  return nullptr;
}

const MemoryPasteboard::Value* MemoryPasteboard::find(const std::string& type) const {
  // The const lookup reuses the mutable one; the pointer it hands back is const.
  return const_cast<MemoryPasteboard*>(this)->find(type);
}

bool MemoryPasteboard::setString(const std::u16string& string, const std::string& type) {
  Value* value = find(type);
  if (!value) return false;
  *value = string;
  return true;
}

bool MemoryPasteboard::setPropertyList(const DefaultsValue& list, const std::string& type) {
  Value* value = find(type);
  if (!value) return false;
  *value = list;
  return true;
}

std::optional<std::u16string> MemoryPasteboard::stringForType(const std::string& type) const {
  const Value* value = find(type);
  if (!value) return std::nullopt;
  if (const auto* string = std::get_if<std::u16string>(value)) return *string;
  return std::nullopt;
}

std::optional<DefaultsValue> MemoryPasteboard::propertyListForType(const std::string& type) const {
  const Value* value = find(type);
  if (!value) return std::nullopt;
  if (const auto* list = std::get_if<DefaultsValue>(value)) return *list;
  return std::nullopt;
}

}  // namespace vlx
