// Builds a document's plain text: paragraphs become lines, table rows become
// lines of tab-separated cells, footnotes gather after the body.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "docreader/document_reader.h"

namespace vlx::docreader {

using TextHeading = vlx::DocumentHeading;

class TextBuilder {
 public:
  // Text as it stands (RTF, Word runs); a CR or LF in it ends the line.
  void append(std::u16string_view text);
  void append(char16_t c);
  // Text whose runs of white space count as one blank (HTML, XML prose):
  // blanks at the start and end of a line are dropped.
  void appendCollapsed(std::u16string_view text);
  void appendUtf8Collapsed(std::string_view utf8);
  void appendUtf8(std::string_view utf8);
  // Preformatted text: kept as it stands, blanks at the start of a line too.
  void appendVerbatimUtf8(std::string_view utf8);
  void appendVerbatim(std::u16string_view text);

  // Ends the paragraph: a line end unless the line is still empty. Inside a
  // table cell paragraphs are separated by a blank instead.
  void endParagraph();
  // A forced line end; a blank inside a table cell. Breaks on a line still
  // empty only count once text follows them in the paragraph: a paragraph
  // that holds nothing but breaks leaves no line.
  void lineBreak();
  // The next line of the body that gets text is a heading of `level` (1 the
  // highest), unless the paragraph ends first. Headings in notes and table
  // cells are not kept.
  void beginHeading(int level) { headingLevel_ = level; }
  void endCell();
  void endRow();
  // Text put before the next visible character of the current line: a list
  // item's marker or a note's number, kept on the line of the text it labels.
  void setLinePrefix(std::u16string prefix) { part().prefix = std::move(prefix); }
  void setLinePrefixUtf8(std::string_view utf8);
  void clearLinePrefix() { part().prefix.clear(); }
  void enterCell() { ++cellDepth_; }
  void leaveCell() { if (cellDepth_ > 0) --cellDepth_; }

  // Text between beginNote and endNote goes to the notes after the body.
  void beginNote();
  void endNote();
  bool inNote() const { return noteDepth_ > 0; }

  // Units gathered so far, body and notes.
  size_t size() const { return bodyPart_.text.size() + notesPart_.text.size(); }
  // The text: the body, then the notes; every line ends in LF. With
  // `headings` given, the body's headings in order, each titled with its line.
  std::u16string take(std::vector<TextHeading>* headings = nullptr);
  // Appends a text taken from another builder, on a line of its own, with
  // its headings.
  void appendText(std::u16string_view text, const std::vector<TextHeading>& headings);

 private:
  struct Part {
    std::u16string text;
    size_t lineStart = 0;
    bool pendingBlank = false;
    size_t pendingBreaks = 0;  // breaks on a line still empty
    std::u16string prefix;
  };
  Part& part() { return noteDepth_ > 0 ? notesPart_ : bodyPart_; }
  void put(char16_t c);
  void putVisible(char16_t c);
  void trimLineEnd();
  bool lineEmpty() { return part().text.size() == part().lineStart; }
  void newline();

  Part bodyPart_;
  Part notesPart_;
  bool verbatim_ = false;
  int cellDepth_ = 0;
  int noteDepth_ = 0;
  int headingLevel_ = 0;
  std::vector<TextHeading> headings_;
};

}  // namespace vlx::docreader
