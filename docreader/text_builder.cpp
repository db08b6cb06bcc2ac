/*
 * TextBuilder keeps two parts, body and notes, and `noteDepth_` picks which one gets text. Each
 * part tracks where its current line starts, a pending blank, pending breaks and a line prefix.
 * `putVisible` writes deferred breaks, heading marks, prefixes and blanks only when a visible
 * character arrives, so empty paragraphs leave nothing behind. Inside table cells, outside notes,
 * paragraph and line ends become blanks. `take` closes both parts, titles the headings and puts
 * the notes after the body.
 */
#include "docreader/text_builder_internal.h"

#include <unicode/unistr.h>

namespace vlx::docreader {

namespace {
// These are the runs that `appendCollapsed` reduces to one pending blank.
bool isCollapsible(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
}  // namespace

void TextBuilder::put(char16_t c) { part().text.push_back(c); }

// A visible character (or a kept tab): first the blank a collapsed run left.
// Lines never start with a blank.
void TextBuilder::putVisible(char16_t c) {
  Part& p = part();
  if (lineEmpty()) {
    if (c == ' ' && !verbatim_) return;
    // Breaks before this text on its own lines now count.
    for (; p.pendingBreaks > 0; --p.pendingBreaks) newline();
    // The heading's offset is its body line's start. `headingLevel_` is cleared either way, so one
    // `beginHeading` marks at most one line.
    if (headingLevel_ > 0 && noteDepth_ == 0 && cellDepth_ == 0) headings_.push_back({p.lineStart, headingLevel_, {}});
    headingLevel_ = 0;
    if (!p.prefix.empty()) {
      p.text += p.prefix;
      p.prefix.clear();
    }
  }
  // The blank goes only between visible characters, never after a blank or tab: "a", then "  ",
  // then "b" through `appendCollapsed` gives "a b".
  if (p.pendingBlank && !lineEmpty() && p.text.back() != ' ' && p.text.back() != '\t') p.text.push_back(' ');
  p.pendingBlank = false;
  p.text.push_back(c);
}

void TextBuilder::trimLineEnd() {
  Part& p = part();
  while (p.text.size() > p.lineStart && p.text.back() == ' ') p.text.pop_back();
  p.pendingBlank = false;
}

void TextBuilder::newline() {
  trimLineEnd();
  put('\n');
  part().lineStart = part().text.size();
}

void TextBuilder::append(char16_t c) {
  if (c == '\n' || c == '\r') {
    lineBreak();
    return;
  }
  putVisible(c);
}

void TextBuilder::append(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // CR LF makes one line end; a lone CR still breaks.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    append(text[i]);
  }
}

void TextBuilder::appendCollapsed(std::u16string_view text) {
  for (char16_t c : text) {
    if (isCollapsible(c))
      part().pendingBlank = true;
    else
      putVisible(c);
  }
}

void TextBuilder::appendUtf8Collapsed(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  appendCollapsed(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length())));
}

void TextBuilder::setLinePrefixUtf8(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  setLinePrefix(std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length())));
}

void TextBuilder::appendUtf8(std::string_view utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  append(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length())));
}

void TextBuilder::appendVerbatimUtf8(std::string_view utf8) {
  verbatim_ = true;
  appendUtf8(utf8);
  verbatim_ = false;
}

void TextBuilder::appendVerbatim(std::u16string_view text) {
  verbatim_ = true;
  append(text);
  verbatim_ = false;
}

void TextBuilder::endParagraph() {
  headingLevel_ = 0;
  if (cellDepth_ > 0 && noteDepth_ == 0) {
    part().pendingBlank = true;
    return;
  }
  // Breaks counted on an empty line are dropped here, so a paragraph of breaks alone leaves no
  // line.
  part().pendingBreaks = 0;
  if (lineEmpty()) {
    part().pendingBlank = false;
    return;
  }
  newline();
}

void TextBuilder::lineBreak() {
  if (cellDepth_ > 0 && noteDepth_ == 0) {
    part().pendingBlank = true;
    return;
  }
  if (lineEmpty()) {
    // The break is counted, not written; `putVisible` writes it once text follows.
    ++part().pendingBreaks;
    part().pendingBlank = false;
    return;
  }
  newline();
}

void TextBuilder::endCell() {
  trimLineEnd();
  put('\t');
}

void TextBuilder::endRow() {
  trimLineEnd();
  Part& p = part();
  // The last cell's tab is dropped: "a\tb\t" ends as "a\tb".
  if (p.text.size() > p.lineStart && p.text.back() == '\t') p.text.pop_back();
  if (!lineEmpty()) newline();
}

void TextBuilder::beginNote() {
  // The increment comes first, so `endParagraph` closes the notes part's line and each outermost
  // note starts a fresh line.
  if (noteDepth_++ == 0) endParagraph();
}

void TextBuilder::endNote() {
  if (noteDepth_ == 0) return;
  if (noteDepth_ == 1) endParagraph();
  --noteDepth_;
}

std::u16string TextBuilder::take(std::vector<TextHeading>* headings) {
  // With depth 1 the notes part's open line is closed first, then with depth 0 the body's.
  noteDepth_ = 1;
  if (!lineEmpty()) newline();
  noteDepth_ = 0;
  if (!lineEmpty()) newline();
  std::u16string text = std::move(bodyPart_.text);
  if (headings != nullptr) {
    for (TextHeading& heading : headings_) {
      size_t end = text.find(u'\n', heading.offset);
      heading.title = text.substr(heading.offset, end == std::u16string::npos ? end : end - heading.offset);
    }
    *headings = std::move(headings_);
  }
  headings_.clear();
  headingLevel_ = 0;
  text += notesPart_.text;
  bodyPart_ = {};
  notesPart_ = {};
  return text;
}

void TextBuilder::appendText(std::u16string_view text, const std::vector<TextHeading>& headings) {
  endParagraph();
  // `base` is taken after the paragraph ends, so the other builder's heading offsets land on the
  // new line.
  const size_t base = part().text.size();
  appendVerbatim(text);
  // Headings of text added inside a note are not kept.
  if (noteDepth_ > 0) return;
  for (const TextHeading& heading : headings) {
    headings_.push_back(heading);
    headings_.back().offset += base;
  }
}

}  // namespace vlx::docreader
