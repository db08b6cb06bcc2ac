// Bookmarks for plain text files written as databases: the lines that match
// a pattern the user gives (for example '^(Chapter|CHAPTER|Kapitola) ').
#pragma once

#include <string>
#include <vector>

#include "engine/bookmarks.h"

// Whether `pattern` is a regular expression (ECMAScript syntax) that can be used.
bool validBookmarkPattern(const std::string& pattern);

// One bookmark, named after its line, for each line of `text` that matches
// `pattern` (searched anywhere in the line; "^" anchors it at the line's
// start), at most kMaxDocumentBookmarks of them, in order. None for an empty
// or unusable pattern.
std::vector<DocBookmark> textBookmarks(const std::u16string& text, const std::string& pattern);
