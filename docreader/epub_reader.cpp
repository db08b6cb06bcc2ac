// EPUB: the package document named by META-INF/container.xml, then each
// (X)HTML document of its spine in spine order, each document once however
// many spine items point into it. A chapter's title comes from
// its own headings; a chapter without any heading whose first lines do not
// hold its title in the table of contents (the navigation document, or the NCX
// of older books) gets that title put before it. The navigation document itself and the
// package's metadata contribute nothing. Headings are the chapters' h1 to h3,
// and a chapter without any starts with a heading of its title.
#include <unicode/unistr.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "docreader/docreader_internal.h"
#include "docreader/html_text_internal.h"
#include "docreader/zip_archive_internal.h"
#include "engine/errors.h"

namespace vlx::docreader {

namespace {

struct ManifestItem {
  std::string path;
  std::string mediaType;
  std::string properties;
};

xmlNode* firstElement(xmlDoc* doc, std::string_view name) {
  xmlNode* found = nullptr;
  walkTree(
      xmlDocGetRootElement(doc),
      [&](xmlNode* n) {
        if (found == nullptr && isElement(n, name)) found = n;
        return found == nullptr;
      },
      [](xmlNode*) {});
  return found;
}

bool isContentDocument(const ManifestItem& item) {
  if (item.mediaType == "application/xhtml+xml" || item.mediaType == "text/html") return true;
  if (!item.mediaType.empty()) return false;
  for (const char* ext : {".xhtml", ".html", ".htm"}) {
    std::string_view e(ext);
    if (item.path.size() >= e.size() && item.path.compare(item.path.size() - e.size(), e.size(), e) == 0)
      return true;
  }
  return false;
}

bool hasProperty(const std::string& properties, std::string_view property) {
  size_t start = 0;
  while (start < properties.size()) {
    size_t end = properties.find(' ', start);
    if (end == std::string::npos) end = properties.size();
    if (std::string_view(properties).substr(start, end - start) == property) return true;
    start = end + 1;
  }
  return false;
}

// Collapsed white space, case folded: how titles are compared.
std::u16string comparable(std::u16string_view text) {
  TextBuilder builder;
  builder.appendCollapsed(text);
  std::u16string collapsed = builder.take();
  if (!collapsed.empty()) collapsed.pop_back();
  icu::UnicodeString folded(false, reinterpret_cast<const UChar*>(collapsed.data()),
                            static_cast<int32_t>(collapsed.size()));
  folded.foldCase();
  return std::u16string(reinterpret_cast<const char16_t*>(folded.getBuffer()), static_cast<size_t>(folded.length()));
}

std::u16string utf16(const std::string& utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

// The table of contents' title of each document it points at (its first entry
// for the document). A missing or unreadable table gives no titles; only an
// oversized one is an error.
int contentsTitles(ZipArchive& zip, const std::map<std::string, ManifestItem>& manifest,
                   std::map<std::string, std::u16string>& titles) {
  const ManifestItem* nav = nullptr;
  const ManifestItem* ncx = nullptr;
  for (const auto& [id, item] : manifest) {
    if (hasProperty(item.properties, "nav")) nav = &item;
    if (item.mediaType == "application/x-dtbncx+xml") ncx = &item;
  }
  const ManifestItem* toc = nav != nullptr ? nav : ncx;
  if (toc == nullptr || !zip.contains(toc->path)) return 0;
  std::string content;
  if (int rc = zip.read(toc->path, content)) return rc == VLXErrMemory ? rc : 0;
  XmlDoc doc = nav != nullptr ? parseHtmlDocument(content) : parseXml(content);
  if (doc == nullptr) return 0;
  std::u16string label;
  walkTree(
      reinterpret_cast<xmlNode*>(doc.get()),
      [&](xmlNode* n) {
        if (n->type != XML_ELEMENT_NODE) return n->type == XML_DOCUMENT_NODE || n->type == XML_HTML_DOCUMENT_NODE;
        if (nav != nullptr && isElement(n, "a")) {
          std::string target = resolveArchivePath(toc->path, attribute(n, "href"));
          if (!target.empty()) titles.emplace(target, utf16(textContent(n)));
          return false;
        }
        if (ncx != nullptr && isElement(n, "text") && isElement(n->parent, "navLabel")) {
          label = utf16(textContent(n));
          return false;
        }
        if (ncx != nullptr && isElement(n, "content")) {
          std::string target = resolveArchivePath(toc->path, attribute(n, "src"));
          if (!target.empty() && !label.empty()) titles.emplace(target, label);
          return false;
        }
        return true;
      },
      [](xmlNode*) {});
  return 0;
}

bool hasHeading(xmlDoc* doc) {
  bool found = false;
  walkTree(
      reinterpret_cast<xmlNode*>(doc),
      [&](xmlNode* n) {
        std::string_view name = localName(n);
        if (n->type == XML_ELEMENT_NODE && name.size() == 2 && (name[0] == 'h' || name[0] == 'H') &&
            name[1] >= '1' && name[1] <= '6')
          found = true;
        return !found;
      },
      [](xmlNode*) {});
  return found;
}

// Whether one of the chapter's first three lines holds the title (or is part of it).
bool startsWithTitle(const std::u16string& chapter, const std::u16string& title) {
  size_t start = 0;
  for (int line = 0; line < 3 && start < chapter.size(); ++line) {
    size_t end = chapter.find(u'\n', start);
    if (end == std::u16string::npos) end = chapter.size();
    std::u16string text = comparable(std::u16string_view(chapter).substr(start, end - start));
    if (!text.empty() && (text.find(title) != std::u16string::npos || title.find(text) != std::u16string::npos))
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int readEpub(std::string_view data, std::u16string& text, const Limits& limits,
             std::vector<TextHeading>* headings) {
  ZipArchive zip(data, limits.maxInflatedBytes);
  if (zip.status() != 0) return zip.status();

  std::string content;
  if (int rc = zip.read("META-INF/container.xml", content)) return rc;
  XmlDoc container = parseXml(content);
  if (container == nullptr) return VLXErrDamaged;
  xmlNode* rootfile = firstElement(container.get(), "rootfile");
  std::string opfPath = resolveArchivePath("", attribute(rootfile, "full-path"));
  if (opfPath.empty()) return VLXErrDamaged;

  if (int rc = zip.read(opfPath, content)) return rc;
  XmlDoc package = parseXml(content);
  if (package == nullptr) return VLXErrDamaged;

  std::map<std::string, ManifestItem> manifest;
  std::vector<std::string> spine;
  walkTree(
      xmlDocGetRootElement(package.get()),
      [&](xmlNode* n) {
        if (isElement(n, "item"))
          manifest[attribute(n, "id")] = {resolveArchivePath(opfPath, attribute(n, "href")),
                                          attribute(n, "media-type"), attribute(n, "properties")};
        else if (isElement(n, "itemref"))
          spine.push_back(attribute(n, "idref"));
        return n->type == XML_ELEMENT_NODE;
      },
      [](xmlNode*) {});
  if (spine.empty()) return VLXErrDamaged;
  std::map<std::string, std::u16string> titles;
  if (int rc = contentsTitles(zip, manifest, titles)) return rc;

  TextBuilder out;
  std::set<std::string> read;
  for (const std::string& idref : spine) {
    auto it = manifest.find(idref);
    if (it == manifest.end() || it->second.path.empty()) return VLXErrDamaged;
    const ManifestItem& item = it->second;
    if (!isContentDocument(item) || hasProperty(item.properties, "nav")) continue;
    // Items that point into one document (chapter.xhtml#part2) share its text.
    if (!read.insert(item.path).second) continue;
    if (int rc = zip.read(item.path, content)) return rc;
    XmlDoc chapter = parseHtmlDocument(content);
    if (chapter == nullptr) return VLXErrDamaged;
    TextBuilder chapterOut;
    appendHtmlText(chapter.get(), chapterOut);
    std::vector<TextHeading> chapterHeadings;
    std::u16string chapterText = chapterOut.take(&chapterHeadings);
    auto title = titles.find(item.path);
    if (title != titles.end() && !hasHeading(chapter.get())) {
      std::u16string wanted = comparable(title->second);
      if (!wanted.empty() && !startsWithTitle(chapterText, wanted)) {
        out.beginHeading(1);
        out.appendCollapsed(title->second);
        out.endParagraph();
      } else if (!wanted.empty() && !chapterText.empty()) {
        // The title is among the chapter's first lines: the chapter's start.
        chapterHeadings.insert(chapterHeadings.begin(), {0, 1, {}});
      }
    }
    out.appendText(chapterText, chapterHeadings);
  }
  text = out.take(headings);
  return 0;
}

}  // namespace vlx::docreader
