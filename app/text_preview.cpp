#include "app/text_preview.h"

#include <sys/stat.h>

#include "engine/doc_format.h"
#include "engine/sampling.h"
#include "engine/text_start.h"
#include "platform/charset.h"

namespace vlx {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr char16_t kEllipsis = u'\u2026';

bool isLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

// Decodes one piece; nothing when it does not decode on its own.
std::optional<std::u16string> decodePiece(NSStringEncoding ns, const std::string& bytes) {
  return decodeBytes(ns, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// UTF-16 unit by unit (a surrogate pair together), each behind the text's own
// byte order mark so that it is read in the text's byte order.
std::u16string decodeUTF16Lossily(NSStringEncoding ns, const std::string& bytes) {
  std::string mark = "\xFE\xFF";
  size_t i = 0;
  if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFE\xFF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0)) {
    mark = bytes.substr(0, 2);
    i = 2;
  }
  std::u16string out;
  while (i + 1 < bytes.size()) {
    std::optional<std::u16string> piece = decodePiece(ns, mark + bytes.substr(i, 2));
    size_t used = 2;
    if (!piece && i + 3 < bytes.size()) {
      piece = decodePiece(ns, mark + bytes.substr(i, 4));
      used = 4;
    }
    if (piece) {
      out += *piece;
      i += used;
    } else {
      out += kReplacement;
      i += 2;
    }
  }
  if (i < bytes.size()) out += kReplacement;
  return out;
}

}  // namespace

std::optional<TextStart> readTextStart(const std::string& path, VLXType type, size_t limit) {
  // Only a regular file: a device or a pipe would be read without end or wait.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FILE* doc = docOpenR(path.c_str());
  if (doc == nullptr) return std::nullopt;
  TextStart start;
  int err = 0;
  if (type == VLXTypeDatabase) {
    DatabaseHdrType dbHeader;
    DocHeaderType docHeader;
    err = docHeaders(doc, &dbHeader, &docHeader);
    if (err == 0) err = docTextStart(doc, dbHeader, docHeader, limit, &start.bytes, &start.more);
  } else {
    // One byte more than shown tells whether the text goes on.
    start.bytes.resize(limit + 1);
    uint32_t length = static_cast<uint32_t>(start.bytes.size());
    err = txtSample(doc, reinterpret_cast<uint8_t*>(start.bytes.data()), &length);
    start.bytes.resize(err == 0 ? length : 0);
    start.more = start.bytes.size() > limit;
    if (start.more) start.bytes.resize(limit);
  }
  docClose(doc);
  if (err != 0) return std::nullopt;
  return start;
}

std::u16string decodeLossily(const std::string& bytes, VLXEnc enc) {
  const NSStringEncoding ns = VLXEncToNSStringEncoding(enc);
  if (std::optional<std::u16string> whole = decodePiece(ns, bytes)) return *whole;
  if (enc == VLXEncUTF16) return decodeUTF16Lossily(ns, bytes);
  // Character by character: the shortest run of bytes from here that decodes
  // (no encoding here takes more than four bytes for a character).
  std::u16string out;
  size_t i = 0;
  while (i < bytes.size()) {
    std::optional<std::u16string> piece;
    size_t used = 1;
    for (; used <= 4 && i + used <= bytes.size(); ++used) {
      piece = decodePiece(ns, bytes.substr(i, used));
      if (piece) break;
    }
    if (piece) {
      out += *piece;
      i += used;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

std::u16string previewText(const TextStart& start, VLXEnc enc) {
  std::string bytes = start.bytes;
  bool cut = !start.more;
  // In every encoding but UTF-16 the bytes CR and LF are line ends and
  // nothing else, so whole lines can be taken before decoding; a character
  // cut by the end of the bytes read then never reaches the decoder.
  if (start.more && enc != VLXEncUTF16) {
    const size_t lineEnd = bytes.find_last_of("\r\n");
    if (lineEnd != std::string::npos) {
      bytes.resize(lineEnd + 1);
      cut = true;
    }
  }
  std::u16string text = decodeLossily(bytes, enc);
  if (!cut) {
    size_t end = text.size();
    for (size_t i = text.size(); i > 0; --i) {
      if (isLineEnd(text[i - 1])) {
        end = i;
        break;
      }
    }
    if (end < text.size()) {
      text.resize(end);
    } else {
      // One line longer than the preview: up to its last blank, or, for a
      // script written without blanks, without the character cut in two.
      const size_t blank = text.find_last_of(u" \t");
      if (blank != std::u16string::npos && blank > 0) {
        text.resize(blank);
      } else {
        while (!text.empty() && text.back() == kReplacement) text.pop_back();
      }
      text += kEllipsis;
    }
  }
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);  // a byte order mark

  std::u16string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      shown += u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n' || c == u'\t') {
      shown += c;
    } else if (c == u'\f' || c == u'\v') {
      shown += u'\n';  // a page break is a line break here
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      shown += kReplacement;
    } else {
      shown += c;
    }
  }
  while (!shown.empty() && (shown.back() == u'\n' || shown.back() == u' ' || shown.back() == u'\t'))
    shown.pop_back();
  return shown;
}

}  // namespace vlx
