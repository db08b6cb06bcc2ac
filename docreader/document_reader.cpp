/*
 * Reads a document from a path: its lower-cased extension picks one of the reader formats, the
 * file is read whole into memory under the input limit, and readDocumentData hands the bytes to
 * that format's reader. Every entry point clears its outputs first and turns exceptions into
 * engine error codes, so a failure always leaves the text and headings empty. kExtensions is the
 * one list that both the format lookup and documentReaderExtensions draw from. bookmarkHeadings
 * works afterwards on the headings a read returned.
 */
#include "docreader/document_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>

#include "docreader/docreader_internal.h"
#include "engine/errors.h"
#include "platform/path_utils.h"
#include "platform/ui.h"

namespace vlx {

namespace {

struct ExtensionFormat {
  const char16_t* extension;
  docreader::Format format;
};

// Adding a row here makes an extension both readable and listed by documentReaderExtensions, in
// this order.
constexpr ExtensionFormat kExtensions[] = {
    {u"rtf", docreader::Format::Rtf},    {u"rtfd", docreader::Format::Rtf},
    {u"html", docreader::Format::Html},  {u"htm", docreader::Format::Html},
    {u"xhtml", docreader::Format::Html}, {u"xht", docreader::Format::Html},
    {u"odt", docreader::Format::Odt},    {u"ott", docreader::Format::Odt},
    {u"docx", docreader::Format::Docx},  {u"docm", docreader::Format::Docx},
    {u"dotx", docreader::Format::Docx},  {u"dotm", docreader::Format::Docx},
    {u"epub", docreader::Format::Epub},  {u"fb2", docreader::Format::Fb2},
};

// The lower-cased part after the last "." of the path's last component.
std::u16string extensionOf(const std::string& path) {
  std::u16string extension;
  for (char c : pathExtension(path)) {
    // Any non-ASCII byte gives an empty extension, which matches no entry, so such a file is
    // refused with VLXErrOpen.
    if (static_cast<unsigned char>(c) >= 0x80) return {};
    // ASCII-only lower-casing that does not depend on the locale: "DOCX" becomes "docx".
    extension.push_back(static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return extension;
}

// Reads a regular file whole; never blocks on a pipe or device.
int readFile(const std::string& path, size_t maxBytes, std::string& data) {
  struct stat info;
  // stat comes first so that a missing file, a folder, a FIFO or a device gives VLXErrOpen before
  // any open.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return VLXErrOpen;
  // With O_NONBLOCK, a path swapped for a FIFO after the stat does not make open wait for a
  // writer; the fstat below rechecks what was actually opened.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return VLXErrOpen;
  int result = 0;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = VLXErrOpen;
  } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    // A file over the limit is reported as too large, for example 300 MiB against the 256 MiB
    // default.
    result = VLXErrMemory;
  } else {
    data.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::read(fd, data.data() + done, data.size() - done);
      // EINTR retries the read; any other error, or end of file, leaves the loop with done short.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // A file that shrank while read is a failed read.
    if (done != data.size()) result = VLXErrRead;
  }
  ::close(fd);
  // On failure the caller gets no partial bytes.
  if (result != 0) data.clear();
  return result;
}

}  // namespace

namespace docreader {

bool formatOfExtension(std::u16string_view extension, Format& format) {
  for (const ExtensionFormat& entry : kExtensions) {
    // The match is exact, so the extension must already be lower case, as extensionOf makes it.
    if (extension == entry.extension) {
      format = entry.format;
      return true;
    }
  }
  return false;
}

int readDocumentData(Format format, std::string_view data, std::u16string& text, const Limits& limits,
                     std::vector<TextHeading>* headings) {
  text.clear();
  if (headings != nullptr) headings->clear();
  int result;
  try {
    switch (format) {
      case Format::Rtf: result = readRtf(data, text, limits, headings); break;
      case Format::Html: result = readHtml(data, text, limits, headings); break;
      case Format::Odt: result = readOdt(data, text, limits, headings); break;
      case Format::Docx: result = readDocx(data, text, limits, headings); break;
      case Format::Epub: result = readEpub(data, text, limits, headings); break;
      case Format::Fb2: result = readFb2(data, text, limits, headings); break;
      default: result = VLXErrOpen; break;
    }
  } catch (const std::bad_alloc&) {
    result = VLXErrMemory;
  } catch (...) {
    result = VLXErrDamaged;
  }
  // A reader may have appended text before failing; clearing here keeps text and headings empty on
  // every failure.
  if (result != 0) {
    text.clear();
    if (headings != nullptr) headings->clear();
  }
  return result;
}

}  // namespace docreader

std::vector<std::u16string> documentReaderExtensions() {
  std::vector<std::u16string> extensions;
  for (const ExtensionFormat& entry : kExtensions) extensions.emplace_back(entry.extension);
  return extensions;
}

// A backend's text document types are, unless it knows others, the ones this
// reader opens. Defined here, beside the list, so that the platform layer
// below needs nothing of the reader.
std::vector<std::u16string> Backend::textDocumentTypes() { return documentReaderExtensions(); }

int readTextDocument(const std::string& path, std::u16string& text) {
  return readTextDocument(path, text, nullptr);
}

std::vector<DocumentHeading> bookmarkHeadings(const std::vector<DocumentHeading>& headings) {
  std::vector<int> levels;
  for (const DocumentHeading& heading : headings) levels.push_back(heading.level);
  std::sort(levels.begin(), levels.end());
  // The distinct levels, sorted ascending; since level 1 is the highest, levels[0] is the highest
  // level the document uses.
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  std::vector<DocumentHeading> chosen;
  if (levels.empty()) return chosen;
  int lowest = levels[0];
  if (levels.size() > 1) {
    size_t both = 0;
    // Counts the headings at the two highest levels used. Example: 10 at level 1 and 250 at level
    // 2 make 260, at most 300, so both levels are kept; with 295 at level 2 the total is 305, so
    // only level 1 is kept.
    for (const DocumentHeading& heading : headings) both += heading.level <= levels[1] ? 1 : 0;
    if (both <= kMaxDocumentBookmarks) lowest = levels[1];
  }
  for (const DocumentHeading& heading : headings) {
    // Headings below the chosen level are skipped, and after 300 are chosen the rest are skipped
    // too.
    if (heading.level > lowest || chosen.size() == kMaxDocumentBookmarks) continue;
    // Of two consecutive chosen headings starting at the same offset, only the first is kept.
    if (!chosen.empty() && chosen.back().offset == heading.offset) continue;
    chosen.push_back(heading);
  }
  return chosen;
}

int readTextDocument(const std::string& path, std::u16string& text, std::vector<DocumentHeading>* headings) {
  text.clear();
  if (headings != nullptr) headings->clear();
  try {
    std::u16string extension = extensionOf(path);
    docreader::Format format;
    if (!docreader::formatOfExtension(extension, format)) return VLXErrOpen;
    docreader::Limits limits;
    std::string file = path;
    if (extension == u"rtfd") {
      // A rich-text package: a folder whose text is TXT.rtf.
      struct stat info;
      // A plain file named with .rtfd is refused; only a folder is a package.
      if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return VLXErrOpen;
      file = path + "/TXT.rtf";
    }
    std::string data;
    if (int rc = readFile(file, limits.maxInputBytes, data)) return rc;
    // readDocumentData clears the outputs and catches its readers' exceptions itself; the try here
    // covers the extension lookup, the copies and readFile.
    return docreader::readDocumentData(format, data, text, limits, headings);
  } catch (const std::bad_alloc&) {
    text.clear();
    if (headings != nullptr) headings->clear();
    return VLXErrMemory;
  } catch (...) {
    text.clear();
    if (headings != nullptr) headings->clear();
    // Outside readDocumentData, any other exception counts as a read failure rather than damage.
    return VLXErrRead;
  }
}

}  // namespace vlx
