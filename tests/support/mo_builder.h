// Builds compiled message catalogues (.mo files) in memory, for the tests of
// what reads them and for their fuzz target's seeds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vlx::testing {

// The bytes of a catalogue translating each message id of `messages` (sorted
// here, as msgfmt sorts them) into its text, in little-endian byte order or,
// with `bigEndian`, in big-endian. The header entry (the empty id) is the
// caller's to give.
inline std::string moCatalogue(std::vector<std::pair<std::string, std::string>> messages, bool bigEndian = false) {
  std::sort(messages.begin(), messages.end());
  std::string out;
  const auto word = [&out, bigEndian](uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
  };
  const uint32_t count = static_cast<uint32_t>(messages.size());
  const uint32_t originals = 28;
  const uint32_t translations = originals + 8 * count;
  uint32_t strings = translations + 8 * count;
  word(0x950412de);
  word(0);
  word(count);
  word(originals);
  word(translations);
  word(0);  // no hash table
  word(strings);
  std::string pool;
  std::vector<std::pair<uint32_t, uint32_t>> originalEntries, translationEntries;
  for (const auto& [id, text] : messages) {
    originalEntries.emplace_back(static_cast<uint32_t>(id.size()), strings + static_cast<uint32_t>(pool.size()));
    pool += id + '\0';
  }
  for (const auto& [id, text] : messages) {
    translationEntries.emplace_back(static_cast<uint32_t>(text.size()), strings + static_cast<uint32_t>(pool.size()));
    pool += text + '\0';
  }
  for (const auto& [length, offset] : originalEntries) word(length), word(offset);
  for (const auto& [length, offset] : translationEntries) word(length), word(offset);
  return out + pool;
}

}  // namespace vlx::testing
