// EPUB: the package document named by META-INF/container.xml, then each
// (X)HTML document of its spine in spine order, titles and headings included.
// The navigation document (a table of contents) and the package's metadata
// contribute nothing: the titles are in the chapters themselves.
#include <map>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "platform/docreader/docreader_internal.h"
#include "platform/docreader/html_text_internal.h"
#include "platform/docreader/zip_archive_internal.h"

namespace vlx::docreader {

namespace {

// One manifest entry: its path resolved against the package document, its media type and its
// space-separated properties.
struct ManifestItem {
  std::string path;
  std::string mediaType;
  std::string properties;
};

// The first element named `name` met in the walk, or null when there is none.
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

// The media type decides when present: "ch1.xhtml" with "application/xml" is not content. Only
// with no media type does the extension count, so "ch1.htm" with an empty type is content.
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

// Matches whole space-separated tokens only: "nav" is found in "scripted nav" but not in
// "navigation".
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

}  // namespace

int readEpub(std::string_view data, std::u16string& text, const Limits& limits) {
  ZipArchive zip(data, limits.maxInflatedBytes);
  if (zip.status() != 0) return zip.status();

  std::string content;
  if (int rc = zip.read("META-INF/container.xml", content)) return rc;
  XmlDoc container = parseXml(content);
  if (container == nullptr) return VLXErrDamaged;
  xmlNode* rootfile = firstElement(container.get(), "rootfile");
  std::string opfPath = resolveArchivePath("", attribute(rootfile, "full-path"));
  // An empty resolved path, whatever the cause, is damage.
  if (opfPath.empty()) return VLXErrDamaged;

  if (int rc = zip.read(opfPath, content)) return rc;
  XmlDoc package = parseXml(content);
  if (package == nullptr) return VLXErrDamaged;

  // Keyed by id, so a later item with the same id replaces an earlier one; the spine keeps idrefs
  // in order, and a repeated idref is read twice.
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
        // Only elements are descended into.
        return n->type == XML_ELEMENT_NODE;
      },
      [](xmlNode*) {});
  if (spine.empty()) return VLXErrDamaged;

  TextBuilder out;
  for (const std::string& idref : spine) {
    auto it = manifest.find(idref);
    // A spine entry with no manifest item or no path damages the whole book, whereas items that
    // are not content, or are the navigation document, are skipped silently.
    if (it == manifest.end() || it->second.path.empty()) return VLXErrDamaged;
    const ManifestItem& item = it->second;
    if (!isContentDocument(item) || hasProperty(item.properties, "nav")) continue;
    if (int rc = zip.read(item.path, content)) return rc;
    XmlDoc chapter = parseHtmlDocument(content);
    if (chapter == nullptr) return VLXErrDamaged;
    appendHtmlText(chapter.get(), out);
  }
  // `text` is set only here, so every error return leaves it as it was.
  text = out.take();
  return 0;
}

}  // namespace vlx::docreader
