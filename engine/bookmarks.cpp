// Bookmarks of e-text databases: naming them in the database's encoding,
// placing them in the stored text, and reading them back.
#include "engine/bookmarks.h"
#include "platform/charset.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/bookmarks_internal.h"
#include "engine/doc_layout_internal.h"
#include "engine/errors.h"

namespace vlx {
namespace {

std::u16string toU16(const icu::UnicodeString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

// `text` encoded by `table` without what the encoding puts before every
// text (UTF-16's byte order mark), or nothing.
class Encoder {
 public:
  explicit Encoder(ConversionTable& table) : table_(table) {
    std::optional<std::string> one = table_.convertString(u"\n", true);
    std::optional<std::string> two = table_.convertString(u"\n\n", true);
    if (one && two && one->size() * 2 >= two->size()) prefix_ = one->size() * 2 - two->size();
    question_ = encode(u"?").value_or("?");
  }
  std::optional<std::string> encode(const std::u16string& text) {
    std::optional<std::string> bytes = table_.convertString(text, true);
    if (bytes) bytes->erase(0, std::min(prefix_, bytes->size()));
    return bytes;
  }
  // The bytes of one character, or nothing when the encoding lacks it.
  std::optional<std::string> character(const std::u16string& c) {
    std::optional<std::string> bytes = encode(c);
    if (!bytes || bytes->empty() || (*bytes == question_ && c != u"?")) return std::nullopt;
    return bytes;
  }
  const std::string& question() const { return question_; }

 private:
  ConversionTable& table_;
  size_t prefix_ = 0;
  std::string question_;
};

// The letter without its accents ("r" for "ř"), or empty.
std::u16string baseLetter(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString(c), status);
  if (U_FAILURE(status) || decomposed.length() == 0) return {};
  UChar32 base = decomposed.char32At(0);
  if (base == c) return {};
  for (int32_t i = U16_LENGTH(base); i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i)))
    if (u_charType(decomposed.char32At(i)) != U_NON_SPACING_MARK) return {};
  return toU16(icu::UnicodeString(base));
}

std::string bookmarkName(std::u16string_view title, Encoder& encoder) {
  // Composed characters, blanks for control characters, runs of blanks as one.
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString text(false, reinterpret_cast<const UChar*>(title.data()), static_cast<int32_t>(title.size()));
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) text = nfc->normalize(text, status);
  if (U_FAILURE(status)) text = icu::UnicodeString(false, reinterpret_cast<const UChar*>(title.data()),
                                                   static_cast<int32_t>(title.size()));
  std::string name;
  bool blank = false;
  for (int32_t i = 0; i < text.length(); i += U16_LENGTH(text.char32At(i))) {
    UChar32 c = text.char32At(i);
    if (u_iscntrl(c) || u_isUWhiteSpace(c) || c == 0xFEFF) {
      blank = !name.empty();
      continue;
    }
    std::u16string character = toU16(icu::UnicodeString(c));
    std::optional<std::string> bytes = encoder.character(character);
    if (!bytes) {
      // The plain form of a typographic character, as text is written.
      if (std::optional<std::u16string_view> plain = vlx::plainFormOf(static_cast<char32_t>(c))) {
        bytes = encoder.encode(std::u16string(*plain));
      } else {
        std::u16string base = baseLetter(c);
        if (!base.empty()) bytes = encoder.character(base);
      }
    }
    if (!bytes) bytes = encoder.question();
    if (bytes->find('\0') != std::string::npos) continue;  // no NUL inside a name
    std::string piece = blank ? " " + *bytes : *bytes;
    blank = false;
    if (name.size() + piece.size() > kDocBookmarkNameBytes) break;
    name += piece;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

int makeBookmarkRecords(const std::u16string& text, const std::vector<DocBookmark>& bookmarks,
                        ConversionTable& table, uint32_t storedLength, std::vector<BookmarkRecord>* records) {
  records->clear();
  std::vector<const DocBookmark*> order;
  for (const DocBookmark& mark : bookmarks)
    if (mark.position < text.size()) order.push_back(&mark);
  std::stable_sort(order.begin(), order.end(),
                   [](const DocBookmark* a, const DocBookmark* b) { return a->position < b->position; });
  // The names and offsets are worked out on a copy of the table: what they
  // encode is not text the conversion writes, and must not count as lost.
  ConversionTable probe = table;
  Encoder encoder(probe);
  // The offset of each position: the stored length of the text before it,
  // encoded piece by piece from the previous position on.
  size_t from = 0;
  uint64_t offset = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && order[i]->position == order[i - 1]->position) continue;
    std::optional<std::string> piece = encoder.encode(text.substr(from, order[i]->position - from));
    if (!piece) return VLXErrConvert;
    offset += piece->size();
    from = order[i]->position;
    if (offset >= storedLength) break;
    BookmarkRecord record{};
    std::string name = bookmarkName(order[i]->name, encoder);
    std::memcpy(record.data(), name.data(), std::min(name.size(), kDocBookmarkNameBytes));
    record[16] = static_cast<uint8_t>(offset >> 24);
    record[17] = static_cast<uint8_t>(offset >> 16);
    record[18] = static_cast<uint8_t>(offset >> 8);
    record[19] = static_cast<uint8_t>(offset);
    records->push_back(record);
  }
  return 0;
}

}  // namespace vlx

std::string docBookmarkName(std::u16string_view title, ConversionTable& table) {
  try {
    vlx::Encoder encoder(table);
    return vlx::bookmarkName(title, encoder);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

int docBookmarks(FILE* doc, const DatabaseHdrType* dbHeader, const DocHeaderType* docHeader,
                 std::vector<StoredBookmark>* bookmarks) {
  bookmarks->clear();
  try {
    vlx::PdbLayout layout;
    if (int rc = vlx::readPdbLayout(doc, *dbHeader, docHeader->records, &layout)) return rc;
    const std::vector<RecordIndexType>& marks = layout.bookmarks;
    for (size_t i = 0; i < marks.size(); ++i) {
      uint64_t next = i + 1 < marks.size() ? marks[i + 1].offset : layout.fileLength;
      if (next < marks[i].offset || next - marks[i].offset != kDocBookmarkSize) return VLXErrDamaged;
    }
    for (const RecordIndexType& mark : marks) {
      uint8_t record[kDocBookmarkSize];
      if (fseeko(doc, static_cast<off_t>(mark.offset), SEEK_SET) != 0 ||
          std::fread(record, 1, kDocBookmarkSize, doc) != kDocBookmarkSize) {
        bookmarks->clear();
        return VLXErrRead;
      }
      StoredBookmark stored;
      stored.name.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 16));
      stored.offset = (uint32_t{record[16]} << 24) | (uint32_t{record[17]} << 16) | (uint32_t{record[18]} << 8) |
                      record[19];
      bookmarks->push_back(std::move(stored));
    }
    return 0;
  } catch (const std::bad_alloc&) {
    bookmarks->clear();
    return VLXErrMemory;
  }
}
