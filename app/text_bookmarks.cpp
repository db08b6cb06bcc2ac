/*
 * Finds bookmark lines in text: each non-empty line, matched in UTF-8, that the pattern finds a
 * match in becomes a bookmark at its start offset, up to the document limit. validBookmarkPattern
 * only checks that a pattern compiles.
 */
#include "app/text_bookmarks.h"

#include <regex>

#include "docreader/document_reader.h"
#include "platform/localization.h"

bool validBookmarkPattern(const std::string& pattern) {
  try {
    std::regex expression(pattern, std::regex::ECMAScript);
    return true;
  } catch (const std::regex_error&) {
    return false;
  }
}

std::vector<DocBookmark> textBookmarks(const std::u16string& text, const std::string& pattern) {
  std::vector<DocBookmark> bookmarks;
  if (pattern.empty()) return bookmarks;
  try {
    const std::regex expression(pattern, std::regex::ECMAScript | std::regex::optimize);
    for (size_t start = 0; start < text.size() && bookmarks.size() < vlx::kMaxDocumentBookmarks;) {
      size_t end = text.find_first_of(u"\r\n", start);
      if (end == std::u16string::npos) end = text.size();
      std::u16string line = text.substr(start, end - start);
      if (!line.empty() && std::regex_search(vlx::utf16ToUtf8(line), expression))
        bookmarks.push_back({start, std::move(line)});
      // A CRLF pair counts as one break, so "a\r\nb" gives lines that start at 0 and 3.
      start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
  } catch (const std::regex_error&) {
    bookmarks.clear();  // also a pattern too complex for a line
  }
  return bookmarks;
}
