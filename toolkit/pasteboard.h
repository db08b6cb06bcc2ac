// Pasteboards: what a requester hands a service and receives back. A
// pasteboard holds values under types: a string under the string type, and
// lists of file names under a file-name type made for one extension, whose
// value is a property list (normally an array of path strings).
//
// The desktop's clipboard and the D-Bus interface of the service program are
// copied into and out of a MemoryPasteboard; the services work on that.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/user_defaults_value.h"

namespace vlx {

// The type of plain text.
inline constexpr char kStringPboardType[] = "text/plain;charset=utf-8";
// The type of a list of file names with the extension `extension` (exactly
// as spelled: "pdb" and "PDB" make two types).
std::string filenamePboardType(const std::string& extension);

class Pasteboard {
 public:
  virtual ~Pasteboard();
  // The types the pasteboard holds, in the order they were declared.
  virtual std::vector<std::string> types() const = 0;
  // Empties the pasteboard and declares `types` as the only ones it holds;
  // their values are set afterwards.
  virtual void declareTypes(const std::vector<std::string>& types) = 0;
  // Sets the value of a declared type; false when the type was not declared.
  virtual bool setString(const std::u16string& string, const std::string& type) = 0;
  virtual bool setPropertyList(const DefaultsValue& list, const std::string& type) = 0;
  // The value under `type`: nothing when the type is absent, or holds a value
  // of the other kind (a string is not a property list and the reverse).
  virtual std::optional<std::u16string> stringForType(const std::string& type) const = 0;
  virtual std::optional<DefaultsValue> propertyListForType(const std::string& type) const = 0;
};

class MemoryPasteboard : public Pasteboard {
 public:
  using Value = std::variant<std::monostate, std::u16string, DefaultsValue>;

  std::vector<std::string> types() const override;
  void declareTypes(const std::vector<std::string>& types) override;
  bool setString(const std::u16string& string, const std::string& type) override;
  bool setPropertyList(const DefaultsValue& list, const std::string& type) override;
  std::optional<std::u16string> stringForType(const std::string& type) const override;
  std::optional<DefaultsValue> propertyListForType(const std::string& type) const override;

  // The declared types with their values (monostate: declared, no value yet).
  const std::vector<std::pair<std::string, Value>>& contents() const { return contents_; }

 private:
  Value* find(const std::string& type);
  const Value* find(const std::string& type) const;
  std::vector<std::pair<std::string, Value>> contents_;
};

}  // namespace vlx
