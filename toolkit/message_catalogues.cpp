#include "toolkit/message_catalogues.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vlx {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;
// The header: magic, revision, number of strings, offsets of the two tables.
constexpr size_t kHeaderSize = 20;
// Far above any catalogue of this program; a larger file is not read.
constexpr uintmax_t kLargestCatalogue = 16u << 20;

class CatalogueReader {
 public:
  explicit CatalogueReader(std::string_view bytes) : bytes_(bytes) {}

  bool readHeader() {
    if (bytes_.size() < kHeaderSize) return false;
    const uint32_t magic = word(0, false);
    if (magic == kMagic)
      swapped_ = false;
    else if (magic == kSwappedMagic)
      swapped_ = true;
    else
      return false;
    // Revisions 0 and 1 share the tables read here; a later major revision
    // may not.
    if ((word(4) >> 16) > 1) return false;
    count_ = word(8);
    originals_ = word(12);
    translations_ = word(16);
    // Each table holds a length and an offset per string.
    return tableFits(originals_) && tableFits(translations_);
  }

  uint32_t count() const { return count_; }
  std::optional<std::string_view> original(uint32_t i) const { return string(originals_, i); }
  std::optional<std::string_view> translation(uint32_t i) const { return string(translations_, i); }

 private:
  uint32_t word(size_t at) const { return word(at, swapped_); }
  uint32_t word(size_t at, bool swapped) const {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at + k])); };
    return swapped ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                   : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
  }
  bool tableFits(uint32_t offset) const {
    return offset <= bytes_.size() && (bytes_.size() - offset) / 8 >= count_;
  }
  std::optional<std::string_view> string(uint32_t table, uint32_t i) const {
    const size_t entry = table + size_t{i} * 8;
    const uint32_t length = word(entry);
    const uint32_t offset = word(entry + 4);
    if (offset > bytes_.size() || length > bytes_.size() - offset) return std::nullopt;
    return bytes_.substr(offset, length);
  }

  std::string_view bytes_;
  bool swapped_ = false;
  uint32_t count_ = 0;
  uint32_t originals_ = 0;
  uint32_t translations_ = 0;
};

}  // namespace

std::optional<std::string> translationInCatalogue(std::string_view catalogue, std::string_view msgid) {
  // The empty message id names the catalogue's header, not a text.
  if (msgid.empty()) return std::nullopt;
  CatalogueReader reader(catalogue);
  if (!reader.readHeader()) return std::nullopt;
  // The originals are sorted, but a damaged file may not be: a plain search
  // of a few hundred strings costs nothing.
  for (uint32_t i = 0; i < reader.count(); ++i) {
    const std::optional<std::string_view> original = reader.original(i);
    if (!original || *original != msgid) continue;
    const std::optional<std::string_view> translation = reader.translation(i);
    if (!translation) return std::nullopt;
    // A text with plural forms holds them one after another, each ended by
    // a NUL; the first (the singular) stands for the text.
    const std::string_view first = translation->substr(0, translation->find('\0'));
    if (first.empty()) return std::nullopt;
    return std::string(first);
  }
  return std::nullopt;
}

std::map<std::string, std::string> readCatalogues(const std::string& localeDir, const std::string& domain) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> catalogues;
  std::error_code ec;
  for (fs::directory_iterator it(localeDir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path() / "LC_MESSAGES" / (domain + ".mo");
    std::error_code sizeError;
    const uintmax_t size = fs::file_size(path, sizeError);
    if (sizeError || size > kLargestCatalogue) continue;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.empty()) continue;
    catalogues.emplace(it->path().filename().string(), std::move(bytes));
  }
  return catalogues;
}

std::map<std::string, std::string> translationsOf(const std::map<std::string, std::string>& catalogues,
                                                  std::string_view msgid) {
  std::map<std::string, std::string> translations;
  for (const auto& [language, catalogue] : catalogues)
    if (std::optional<std::string> text = translationInCatalogue(catalogue, msgid))
      translations.emplace(language, std::move(*text));
  return translations;
}

}  // namespace vlx
