// The platform's document reader: the plain text of rich-text, HTML and other
// text documents, and the list of file-name extensions it reads. The converter
// reads every document typed VLXTypeOtherText through it.
#pragma once

#include <string>
#include <vector>

#include "platform/export.h"

namespace vlx {

// A heading of a document's text: where its line starts (in UTF-16 units of
// the text), its level (1 the highest) and its text (the line).
struct DocumentHeading {
  size_t offset = 0;
  int level = 1;
  std::u16string title;
};

// The most headings of a document that become bookmarks.
constexpr size_t kMaxDocumentBookmarks = 300;

// File-name extensions (lower case, without the dot) of the documents
// readTextDocument reads: rtf, rtfd, html, htm, xhtml, xht, odt, ott (an
// OpenDocument template), docx, docm, dotx, dotm (Word templates and
// documents with macros, whose macros are never run), epub, fb2.
VLX_EXPORT std::vector<std::u16string> documentReaderExtensions();

// Reads the plain text of the document at `path` (a folder for an rtfd
// package), chosen by the extension of its name in any case. Paragraphs become
// lines ending in LF; table rows become lines with their cells separated by
// tabs; footnotes follow the text. Returns 0 and fills `text` on success;
// otherwise a negative engine error code, leaving `text` empty:
//   VLXErrOpen (-1)    the file cannot be opened (missing, no permission, a
//                      folder where a file is due or the reverse), or its
//                      extension is not one of documentReaderExtensions();
//   VLXErrDamaged (-4) the document is damaged or not of its type: no RTF
//                      signature, malformed XML, a damaged archive, a missing
//                      part, nesting deeper than the reader allows;
//   VLXErrRead (-5)    reading the file failed;
//   VLXErrMemory (-7)  the document is too large: the file is over 256 MiB, or
//                      an archive's parts would inflate beyond 256 MiB (an
//                      archive bomb is refused before it is inflated), or
//                      memory ran out.
// Never throws; safe to call from several threads at once.
VLX_EXPORT int readTextDocument(const std::string& path, std::u16string& text);
// The same, with the headings of the text in order: EPUB chapters (their
// h1 to h3, or their title in the table of contents), HTML h1 to h3, Word
// and OpenDocument outline levels (heading styles), FictionBook section
// titles by depth, RTF \outlinelevel. Headings in notes and tables are not
// kept.
VLX_EXPORT int readTextDocument(const std::string& path, std::u16string& text,
                                std::vector<DocumentHeading>* headings);

// The headings that become a database's bookmarks: those of the highest
// level the document uses, and of the next level it uses when both together
// are at most kMaxDocumentBookmarks; never more than that, and one per line.
VLX_EXPORT std::vector<DocumentHeading> bookmarkHeadings(const std::vector<DocumentHeading>& headings);

}  // namespace vlx
