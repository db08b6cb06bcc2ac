// Rich text: groups with their own state, control words and symbols, text in
// the code page of the document (\ansicpg) or of the current font's character
// set (\fcharset, \cpg), \'hh bytes, \uN with its \ucN fallback skipped, and
// destinations that hold no body text (font and colour tables, style sheets,
// document information, pictures, headers and footers, field instructions,
// anything marked ignorable with \*) skipped. Hidden text (\v) is left out.
// Footnotes gather after the body. Paragraphs with an outline level
// (\outlinelevelN) are headings.
#include <unicode/ucnv.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "docreader/docreader_internal.h"
#include "docreader/text_builder_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The code page of a font's \fcharset; 0 means the document's ANSI code page.
int codePageOfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

// Destinations whose text is not part of the document's body.
bool isSkippedDestination(std::string_view word) {
  static const std::string_view words[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr",
      "headerf", "footer", "footerl", "footerr", "footerf", "fldinst", "filetbl", "listtable",
      "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "themedata", "colorschememapping",
      "latentstyles", "datastore", "objdata", "generator", "annotation", "atnid", "atnauthor",
      "bkmkstart", "bkmkend", "private", "userprops", "docvar", "template", "nonshppict",
      "shppict", "sp", "pgdsctbl", "xe", "tc", "field_instruction", "operator", "password",
      "passwordhash", "protusertbl", "wgrffmtfilter", "mmathPr", "pnseclvl", "listpicture", "ftnsep",
      "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn"};
  for (std::string_view w : words)
    if (w == word) return true;
  return false;
}

// Destinations that hold text even when marked ignorable.
bool isTextDestination(std::string_view word) {
  return word == "footnote" || word == "fldrslt" || word == "shptxt" || word == "listtext" ||
         word == "pntext" || word == "result";
}

struct Group {
  int uc = 1;             // fallback characters after \uN
  int font = -1;          // \fN in force
  bool skip = false;      // text here is not body text
  bool ignorable = false;  // \* seen: the next destination may be skipped
  bool fontTable = false;
  bool inTable = false;   // \intbl: paragraph ends separate a cell's text
  bool ownsNote = false;  // closing this group ends a footnote
  bool inUpr = false;     // \upr: an ANSI text with its Unicode twin in \ud
  bool hidden = false;    // \v: hidden text
};

class RtfReader {
 public:
  RtfReader(std::string_view data, const Limits& limits) : data_(data), limits_(limits) {}

  int read(std::u16string& text, std::vector<TextHeading>* headings) {
    size_t start = 0;
    if (data_.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    while (start < data_.size() && std::isspace(static_cast<unsigned char>(data_[start]))) ++start;
    if (data_.substr(start, 5) != "{\\rtf") return VLXErrDamaged;
    pos_ = start;
    while (pos_ < data_.size()) {
      char c = data_[pos_++];
      if (c == '{') {
        if (stack_.size() >= limits_.maxNesting) return VLXErrDamaged;
        skipCount_ = 0;
        Group g = stack_.empty() ? Group{} : stack_.back();
        g.ignorable = false;
        g.ownsNote = false;
        stack_.push_back(g);
      } else if (c == '}') {
        skipCount_ = 0;
        if (stack_.empty()) break;
        closeGroup();
        if (stack_.empty()) break;  // the document's group is closed
      } else if (c == '\\') {
        controlSequence();
      } else if (c == '\r' || c == '\n') {
        // Line ends in the file are not text.
      } else if (!stack_.empty()) {
        textByte(static_cast<unsigned char>(c));
      }
    }
    flushBytes();
    text = out_.take(headings);
    return 0;
  }

 private:
  Group& group() { return stack_.back(); }
  bool skipping() { return stack_.empty() || group().skip; }

  void closeGroup() {
    flushBytes();
    bool endsNote = group().ownsNote;
    stack_.pop_back();
    if (endsNote) out_.endNote();
  }

  int currentCodePage() {
    int font = group().font >= 0 ? group().font : defaultFont_;
    auto it = fontCodePages_.find(font);
    if (it != fontCodePages_.end() && it->second != 0) return it->second;
    return ansiCodePage_;
  }

  // A fallback character after \uN is swallowed; true when it was.
  bool swallowFallback() {
    if (skipCount_ == 0) return false;
    --skipCount_;
    return true;
  }

  void textByte(unsigned char byte) {
    if (swallowFallback() || skipping()) return;
    if (byte == '\t') {
      emit(u'\t');
      return;
    }
    if (byte < 0x20) return;
    queueByte(byte);
  }

  // Bytes of one code page wait to be decoded together (a double-byte
  // character may come as two \'hh).
  void queueByte(unsigned char byte) {
    if (group().hidden) return;
    int cp = currentCodePage();
    if (!pendingBytes_.empty() && pendingCodePage_ != cp) flushBytes();
    pendingCodePage_ = cp;
    pendingBytes_.push_back(static_cast<char>(byte));
  }

  void emit(char16_t c) {
    if (skipping() || group().hidden) return;
    flushBytes();
    out_.append(c);
  }
  void emitText(std::u16string_view s) {
    if (skipping() || group().hidden) return;
    flushBytes();
    out_.append(s);
  }

  // \par ends a paragraph (an empty one leaves no line), \line the line;
  // inside a table cell a blank separates the cell's paragraphs.
  void endParagraph(bool lineBreak) {
    if (skipping()) return;
    flushBytes();
    if (group().inTable)
      out_.appendCollapsed(u" ");
    else if (lineBreak)
      out_.lineBreak();
    else
      out_.endParagraph();
  }

  UConverter* converter(int cp) {
    auto it = converters_.find(cp);
    if (it != converters_.end()) return it->second.get();
    UConverter* conv = nullptr;
    std::vector<std::string> names;
    if (cp == 10000) names.push_back("macintosh");
    names.push_back("windows-" + std::to_string(cp));
    names.push_back("cp" + std::to_string(cp));
    names.push_back("ibm-" + std::to_string(cp));
    names.push_back("windows-1252");
    for (const std::string& name : names) {
      UErrorCode status = U_ZERO_ERROR;
      conv = ucnv_open(name.c_str(), &status);
      if (U_SUCCESS(status)) break;
      conv = nullptr;
    }
    converters_[cp] = Converter(conv);
    return conv;
  }

  void flushBytes() {
    if (pendingBytes_.empty()) return;
    std::string bytes;
    bytes.swap(pendingBytes_);
    UConverter* conv = converter(pendingCodePage_);
    std::u16string decoded;
    if (conv != nullptr) {
      ucnv_reset(conv);
      decoded.resize(bytes.size() * 2 + 2);
      UErrorCode status = U_ZERO_ERROR;
      int32_t n = ucnv_toUChars(conv, decoded.data(), static_cast<int32_t>(decoded.size()), bytes.data(),
                                static_cast<int32_t>(bytes.size()), &status);
      decoded.resize(U_SUCCESS(status) ? static_cast<size_t>(n) : 0);
    }
    if (decoded.empty())
      for (char b : bytes) decoded.push_back(static_cast<unsigned char>(b));
    out_.append(decoded);
  }

  void controlSequence() {
    if (pos_ >= data_.size()) return;
    char c = data_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t start = pos_;
      while (pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_])) && pos_ - start < 32)
        ++pos_;
      std::string_view word = data_.substr(start, pos_ - start);
      bool hasParam = false;
      bool negative = false;
      long long param = 0;
      if (pos_ < data_.size() && data_[pos_] == '-' && pos_ + 1 < data_.size() &&
          std::isdigit(static_cast<unsigned char>(data_[pos_ + 1]))) {
        negative = true;
        ++pos_;
      }
      size_t digits = 0;
      while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) {
        if (digits++ < 10) param = param * 10 + (data_[pos_] - '0');
        hasParam = true;
        ++pos_;
      }
      if (negative) param = -param;
      if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
      controlWord(word, hasParam, param);
      return;
    }
    ++pos_;
    if (c == '\'') {
      if (const int value = hexByte(data_, pos_); value >= 0) {
        unsigned char byte = static_cast<unsigned char>(value);
        pos_ += 2;
        if (swallowFallback() || stack_.empty() || skipping()) return;
        queueByte(byte);
      }
      return;
    }
    if (stack_.empty()) return;
    if (c == '*') {
      group().ignorable = true;
      return;
    }
    if (swallowFallback()) return;
    switch (c) {
      case '\\': case '{': case '}': textLiteral(c); break;
      case '~': emit(u'\u00A0'); break;
      case '_': emit(u'\u2011'); break;
      case '\n': case '\r': endParagraph(false); break;
      default: break;  // \- optional hyphen, \| \: and unknown symbols
    }
  }

  void textLiteral(char c) {
    if (!skipping()) queueByte(static_cast<unsigned char>(c));
  }

  void controlWord(std::string_view word, bool hasParam, long long param) {
    if (word == "bin") {
      // Binary data: its bytes are never parsed, braces included.
      size_t n = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
      pos_ += std::min(n, data_.size() - pos_);
      return;
    }
    if (stack_.empty()) return;
    Group& g = group();
    if (word == "u") {
      if (skipping()) return;
      long long v = param;
      if (v < 0) v += 65536;
      if (v >= 0 && v <= 0xFFFF) emit(static_cast<char16_t>(v));
      skipCount_ = g.uc;
      return;
    }
    if (swallowFallback()) return;
    if (word == "uc") {
      g.uc = hasParam && param >= 0 && param < 16 ? static_cast<int>(param) : 1;
      return;
    }
    if (isTextDestination(word)) {
      if (word == "footnote" && !g.skip && !out_.inNote()) {
        flushBytes();
        g.ownsNote = true;
        out_.beginNote();
      }
      g.ignorable = false;
      return;
    }
    if (word == "upr") {
      // Only the Unicode version (\ud) is read, not the ANSI one beside it.
      g.skip = true;
      g.inUpr = true;
      return;
    }
    if (word == "ud" && g.inUpr) {
      g.skip = false;
      g.ignorable = false;
      return;
    }
    if (word == "fonttbl") {
      g.fontTable = true;
      g.skip = true;
      return;
    }
    if (g.ignorable || isSkippedDestination(word)) {
      g.ignorable = false;
      g.skip = true;
      if (!g.fontTable) return;
    }
    if (g.fontTable) {
      if (word == "f" && hasParam) fontBeingDefined_ = static_cast<int>(param);
      else if (word == "fcharset" && hasParam)
        fontCodePages_[fontBeingDefined_] = codePageOfCharset(static_cast<int>(param));
      else if (word == "cpg" && hasParam && param > 0 && param < 100000)
        fontCodePages_[fontBeingDefined_] = static_cast<int>(param);
      return;
    }
    if (word == "ansicpg" && hasParam && param > 0 && param < 100000) ansiCodePage_ = static_cast<int>(param);
    else if (word == "ansi") ansiCodePage_ = 1252;
    else if (word == "mac") ansiCodePage_ = 10000;
    else if (word == "pc") ansiCodePage_ = 437;
    else if (word == "pca") ansiCodePage_ = 850;
    else if (word == "deff" && hasParam) defaultFont_ = static_cast<int>(param);
    else if (word == "f" && hasParam) g.font = static_cast<int>(param);
    else if (word == "plain") {
      g.font = -1;
      g.hidden = false;
    }
    else if (word == "pard") g.inTable = false;
    else if (word == "v") g.hidden = !hasParam || param != 0;
    else if (word == "outlinelevel" && hasParam && param >= 0 && param < 9 && !skipping()) {
      flushBytes();
      out_.beginHeading(static_cast<int>(param) + 1);
    }
    else if (word == "intbl") g.inTable = true;
    else if (word == "par" || word == "sect" || word == "page") endParagraph(false);
    else if (word == "line") endParagraph(true);
    else if (word == "tab") emit(u'\t');
    else if (word == "cell" || word == "nestcell") {
      if (!skipping()) { flushBytes(); out_.endCell(); }
    } else if (word == "row" || word == "nestrow") {
      if (!skipping()) { flushBytes(); out_.endRow(); }
    } else if (word == "chftn") {
      if (skipping()) return;
      if (!out_.inNote()) ++footnoteNumber_;
      std::string n = std::to_string(footnoteNumber_);
      emitText(std::u16string(n.begin(), n.end()));
    }
    else if (word == "emdash") emit(u'\u2014');
    else if (word == "endash") emit(u'\u2013');
    else if (word == "bullet") emit(u'\u2022');
    else if (word == "lquote") emit(u'\u2018');
    else if (word == "rquote") emit(u'\u2019');
    else if (word == "ldblquote") emit(u'\u201C');
    else if (word == "rdblquote") emit(u'\u201D');
    else if (word == "emspace" || word == "enspace" || word == "qmspace") emit(u' ');
  }

  std::string_view data_;
  const Limits& limits_;
  size_t pos_ = 0;
  std::vector<Group> stack_;
  TextBuilder out_;
  int skipCount_ = 0;
  int ansiCodePage_ = 1252;
  int defaultFont_ = -1;
  int fontBeingDefined_ = -1;
  int footnoteNumber_ = 0;
  std::map<int, int> fontCodePages_;
  std::map<int, Converter> converters_;
  std::string pendingBytes_;
  int pendingCodePage_ = 1252;
};

}  // namespace

int readRtf(std::string_view data, std::u16string& text, const Limits& limits,
            std::vector<TextHeading>* headings) {
  RtfReader reader(data, limits);
  return reader.read(text, headings);
}

}  // namespace vlx::docreader
