// The document reader's speed: a large book (about 8 MB of Czech, Russian and
// Western text in chapters of paragraphs, with a table per chapter) written in
// each format in memory, then read back; prints MB/s of text extracted (UTF-8
// bytes of the result) and of document bytes read.
#include <unicode/unistr.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "docreader/docreader_internal.h"
#include "tests/support/zip_builder.h"

namespace {

using vlx::docreader::Format;
using Clock = std::chrono::steady_clock;

const char* const kSentences[] = {
    "Příliš žluťoučký kůň úpěl ďábelské ódy a večer se Šárka vrátila domů.",
    "Съешь же ещё этих мягких французских булок, да выпей чаю.",
    "Voix ambiguë d’un cœur qui au zéphyr préfère les jattes de kiwis.",
    "The quick brown fox jumps over the lazy dog while the “rain” keeps falling – again…",
};

// Chapter c's title is titles[c] and its paragraphs are paragraphs[c]; makeBook fills both
// together, so every writer below can use the same index into each.
struct Book {
  std::vector<std::string> titles;
  std::vector<std::vector<std::string>> paragraphs;
};

// Adds whole chapters of 40 paragraphs until the paragraph bytes reach textBytes, so the book
// overshoots by up to one chapter, and titles are not counted. Each paragraph is six sentences
// picked by (chapter + p + s) % 4, each followed by the number p * s; for example, chapter 1,
// paragraph 2, sentence 3 takes kSentences[2] followed by " 6. ".
Book makeBook(size_t textBytes) {
  Book book;
  size_t size = 0;
  for (int chapter = 1; size < textBytes; ++chapter) {
    book.titles.push_back("Kapitola " + std::to_string(chapter));
    book.paragraphs.emplace_back();
    for (int p = 0; p < 40; ++p) {
      std::string paragraph;
      for (int s = 0; s < 6; ++s) paragraph += std::string(kSentences[(chapter + p + s) % 4]) + " " + std::to_string(p * s) + ". ";
      size += paragraph.size();
      book.paragraphs.back().push_back(paragraph);
    }
  }
  return book;
}

// Only '<' and '&' become entities, which is enough for text that is placed only inside element
// content, as every caller here does.
std::string escapeXml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// The header sets code page 1250. Each chapter becomes a bold title paragraph, then its
// paragraphs, then one two-cell table row.
std::string rtfOf(const Book& book) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fcharset238 Helvetica;}}\n";
  auto put = [&](const std::string& utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    for (int32_t i = 0; i < u.length(); ++i) {
      UChar c = u.charAt(i);
      if (c < 0x80) out += static_cast<char>(c);
      else out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  };
  for (size_t c = 0; c < book.titles.size(); ++c) {
    out += "{\\pard\\b\\fs36 ";
    put(book.titles[c]);
    out += "\\par}\n";
    for (const std::string& p : book.paragraphs[c]) {
      out += "{\\pard ";
      put(p);
      out += "\\par}\n";
    }
    out += "\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard\n";
  }
  return out + "}";
}

// Writes the chapters from `from` up to but not including `to`. htmlOf passes the whole book, and
// epubOf passes one slice per content file.
std::string htmlBody(const Book& book, size_t from, size_t to) {
  std::string out;
  for (size_t c = from; c < to; ++c) {
    out += "<h1>" + book.titles[c] + "</h1>\n";
    for (const std::string& p : book.paragraphs[c]) out += "<p>" + escapeXml(p) + "</p>\n";
    out += "<table><tr><td>A</td><td>B</td></tr></table>\n";
  }
  return out;
}

// Wraps a body from htmlBody in a complete XHTML document, the form used for each EPUB content
// file.
std::string xhtmlOf(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>"
         "Book</title></head><body>" + body + "</body></html>";
}

std::string htmlOf(const Book& book) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Book</title></head><body>" +
         htmlBody(book, 0, book.titles.size()) + "</body></html>";
}

std::string fb2Of(const Book& book) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook><body>";
  for (size_t c = 0; c < book.titles.size(); ++c) {
    out += "<section><title><p>" + book.titles[c] + "</p></title>";
    for (const std::string& p : book.paragraphs[c]) out += "<p>" + escapeXml(p) + "</p>\n";
    out += "</section>";
  }
  return out + "</body></FictionBook>";
}

std::string zipOf(const std::vector<std::pair<std::string, std::string_view>>& members) {
  return doctest::zipInMemory(members, 9);
}

// Builds an archive whose only member is word/document.xml, with one run per paragraph.
// xml:space="preserve" keeps the blank that every paragraph ends with.
std::string docxOf(const Book& book) {
  std::string body;
  for (size_t c = 0; c < book.titles.size(); ++c) {
    body += "<w:p><w:r><w:t>" + book.titles[c] + "</w:t></w:r></w:p>";
    for (const std::string& p : book.paragraphs[c])
      body += "<w:p><w:r><w:t xml:space=\"preserve\">" + escapeXml(p) + "</w:t></w:r></w:p>\n";
  }
  return zipOf({{"word/document.xml",
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                     body + "</w:body></w:document>"}});
}

// Builds an archive whose only member is content.xml, with a text:h heading per chapter and a
// text:p per paragraph.
std::string odtOf(const Book& book) {
  std::string body;
  for (size_t c = 0; c < book.titles.size(); ++c) {
    body += "<text:h>" + book.titles[c] + "</text:h>";
    for (const std::string& p : book.paragraphs[c]) body += "<text:p>" + escapeXml(p) + "</text:p>\n";
  }
  return zipOf({{"content.xml",
                 "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:text>" +
                     body + "</office:text></office:body></office:document-content>"}});
}

// The mimetype member goes first, and container.xml points at OPS/book.opf, which is added last.
// For example, 25 chapters give the files c0, c10 and c20, holding chapters 0–9, 10–19 and 20–24,
// listed in that order in both the manifest and the spine.
std::string epubOf(const Book& book) {
  std::vector<std::pair<std::string, std::string>> members = {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml",
       "<container><rootfiles><rootfile full-path=\"OPS/book.opf\"/></rootfiles></container>"}};
  std::string manifest, spine;
  const size_t perFile = 10;
  for (size_t c = 0; c < book.titles.size(); c += perFile) {
    std::string id = "c" + std::to_string(c);
    manifest += "<item id=\"" + id + "\" href=\"" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
    members.push_back({"OPS/" + id + ".xhtml", xhtmlOf(htmlBody(book, c, std::min(c + perFile, book.titles.size())))});
  }
  members.push_back({"OPS/book.opf", "<package><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>"});
  return doctest::zipOf(members);
}

}  // namespace

int main() {
  // size_t{8} << 20 is 8,388,608 bytes of paragraph text, the target that makeBook rounds up to
  // whole chapters.
  const Book book = makeBook(size_t{8} << 20);
  // Every document is built before any timing starts, so building it never counts toward a
  // format's speed.
  const std::pair<const char*, std::pair<Format, std::string>> documents[] = {
      {"rtf", {Format::Rtf, rtfOf(book)}},    {"html", {Format::Html, htmlOf(book)}},
      {"odt", {Format::Odt, odtOf(book)}},    {"docx", {Format::Docx, docxOf(book)}},
      {"epub", {Format::Epub, epubOf(book)}}, {"fb2", {Format::Fb2, fb2Of(book)}},
  };
  std::printf("%-5s %12s %12s %14s %14s\n", "", "document MB", "text MB", "text MB/s", "document MB/s");
  for (const auto& [name, document] : documents) {
    const auto& [format, data] = document;
    // Each format keeps the fastest of three reads; a nonzero return stops the runs early.
    double best = 1e9;
    std::string text8;
    for (int run = 0; run < 3; ++run) {
      std::u16string text;
      auto start = Clock::now();
      int rc = vlx::docreader::readDocumentData(format, data, text);
      double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (rc != 0) {
        std::printf("%-5s failed: %d\n", name, rc);
        break;
      }
      best = std::min(best, seconds);
      text8.clear();
      // ICU's read-only aliasing constructor wraps the UTF-16 result without terminating it. The
      // UTF-8 conversion happens after the timer stops, so it only measures the text's size.
      icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()))
          .toUTF8String(text8);
    }
    // Both columns count decimal megabytes, 1,000,000 bytes each.
    const double mb = 1e6;
    std::printf("%-5s %12.1f %12.1f %14.1f %14.1f\n", name, data.size() / mb, text8.size() / mb,
                text8.size() / mb / best, data.size() / mb / best);
  }
}
