// The readers of ZIP-based documents (EPUB, Word, OpenDocument): which parts
// are read in which order, what is left out, and damaged or oversized archives.
#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "engine/errors.h"
#include "tests/support/zip_builder.h"

namespace {

using doctest::zipOf;
using vlx::docreader::Format;

// Matches the text that doctest::read returns when the reader fails, so a failing case compares
// equal to a plain string.
const std::string kErrDamaged = "error " + std::to_string(VLXErrDamaged);
const std::string kErrMemory = "error " + std::to_string(VLXErrMemory);

// Wraps a body in a minimal XHTML page whose title "x" appears in no expected text, so a head
// title never reaches the read text.
std::string xhtml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x"
         "</title></head><body>" + body + "</body></html>";
}

// Names OPS/book.opf as the package, so every manifest href below is resolved against the OPS/
// folder.
const std::string kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OPS/book.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
    "</container>";

// The metadata title "Metadata title" appears in no expectation: the read text comes from the
// spine's documents only.
std::string opf(const std::string& manifest, const std::string& spine) {
  return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Metadata title</dc:title></metadata><manifest>" +
         manifest + "</manifest><spine>" + spine + "</spine></package>";
}

// The items are in the order nav, c1, c2, c3, img. The c2 href is percent-encoded ("ch%202.html")
// while its member is stored as "OPS/text/ch 2.html", so reading c2 needs the href decoded.
const std::string kManifest =
    "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
    "<item id=\"c1\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"c2\" href=\"text/ch%202.html\" media-type=\"text/html\"/>"
    "<item id=\"c3\" href=\"text/three.xhtml\" media-type=\"application/xhtml+xml\"/>"
    "<item id=\"img\" href=\"images/cover.png\" media-type=\"image/png\"/>";

// The tests change members by index: 0 mimetype, 1 container, 2 package, 3 nav, 4 one.xhtml, 5 "ch
// 2.html", 6 cover.png, 7 three.xhtml. Reordering this list shifts those indices.
doctest::Members epubMembers(const std::string& spine) {
  // The "ch 2.html" part has an unclosed h1 and p and is typed text/html; the expected "Second &
  // last." shows it is still read, with &amp; decoded.
  return {{"mimetype", "application/epub+zip"},
          {"META-INF/container.xml", kContainer},
          {"OPS/book.opf", opf(kManifest, spine)},
          {"OPS/nav.xhtml", xhtml("<nav><ol><li><a href=\"text/one.xhtml\">Chapter one</a></li><li><a "
                                  "href=\"text/ch%202.html#s1\">Chapter  Two</a></li><li><a "
                                  "href=\"text/three.xhtml\">Epilogue</a></li></ol></nav>")},
          {"OPS/text/one.xhtml", xhtml("<h1>Chapter one</h1><p>First.</p>")},
          {"OPS/text/ch 2.html", "<html><body><h1>Chapter two<p>Second &amp; last.</body>"},
          {"OPS/images/cover.png", "\x89PNG"},
          {"OPS/text/three.xhtml", xhtml("<p>The end.</p>")}};
}

// Chapters in spine order; a title from the table of contents only where the
// chapter's first lines lack it.
TEST(EpubReader, ReadsTheSpineInOrderWithTitles) {
  // The nav and image items are in the spine but leave no text. The nav's "Chapter  Two" (two
  // spaces, capital T) adds no line before c2's "Chapter two", so the title match ignores case and
  // extra spaces. Only three.xhtml, whose first lines lack "Epilogue", gets the title put before
  // it.
  std::string spine =
      "<itemref idref=\"nav\"/><itemref idref=\"img\"/><itemref idref=\"c2\"/><itemref idref=\"c1\"/>"
      "<itemref idref=\"c3\"/>";
  EXPECT_EQ(doctest::read(Format::Epub, zipOf(epubMembers(spine))),
            "Chapter two\nSecond & last.\nChapter one\nFirst.\nEpilogue\nThe end.\n");

  // An older book's NCX gives the titles when there is no navigation document.
  doctest::Members members = epubMembers("");
  // Cutting at the c1 item drops the nav item, leaving c1, c2, c3 and img.
  std::string manifest = kManifest.substr(kManifest.find("<item id=\"c1\""));
  manifest += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";
  // The spine has no toc attribute, yet the NCX named only by its media type still supplies
  // "Epilogue" for three.xhtml.
  members[2].second = opf(manifest, "<itemref idref=\"c3\"/><itemref idref=\"c1\"/>");
  // Appended after the eight members, at index 8, so the indices used elsewhere stay the same.
  members.push_back({"OPS/toc.ncx",
                     "<ncx><navMap><navPoint><navLabel><text>Epilogue</text></navLabel><content "
                     "src=\"text/three.xhtml\"/></navPoint></navMap></ncx>"});
  EXPECT_EQ(doctest::read(Format::Epub, zipOf(members)), "Epilogue\nThe end.\nChapter one\nFirst.\n");
}

// Spine items that point into one document (a manual cut into parts with
// fragments) read that document once, where the spine first names it.
TEST(EpubReader, ReadsADocumentOnceForItsSeveralSpineItems) {
  doctest::Members members = epubMembers("");
  // p2 and p3 name one.xhtml again with different fragments, giving three spine items for one
  // document.
  std::string manifest = kManifest +
                         "<item id=\"p2\" href=\"text/one.xhtml#part2\" media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"p3\" href=\"text/one.xhtml#part3\" media-type=\"application/xhtml+xml\"/>";
  // With the order c1, p2, c3, p3, one.xhtml is read only at c1. p2 and p3 add nothing, neither
  // after c1 nor after c3.
  members[2].second = opf(manifest,
                          "<itemref idref=\"c1\"/><itemref idref=\"p2\"/><itemref idref=\"c3\"/>"
                          "<itemref idref=\"p3\"/>");
  EXPECT_EQ(doctest::read(Format::Epub, zipOf(members)), "Chapter one\nFirst.\nEpilogue\nThe end.\n");
}

// Chapters' headings, and the title put before a chapter without any (or the
// chapter's start, when its first lines hold the title).
TEST(EpubReader, FindsHeadings) {
  // Offsets count UTF-16 units up to each heading's line: "Chapter one\n" (12) and "First.\n" (7)
  // put Part at 19, Part's line and "x\n" put Chapter two at 26, and its two lines (12 + 7) put
  // Epilogue at 45.
  doctest::Members members = epubMembers("<itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/>");
  // The added h2 gives a second-level heading inside the first chapter.
  members[4].second = xhtml("<h1>Chapter one</h1><p>First.</p><h2>Part</h2><p>x</p>");
  members[6].second = xhtml("<p>Intro</p><p>The end.</p>");
  // A paragraph with class "title", not an h element, holds the chapter's title. The expectation
  // reports it as level 1 with its two spaces collapsed to one.
  members.push_back({"OPS/text/ch 2.html", "<html><body><p class=\"title\">Chapter  two</p><p>Second</p></body></html>"});
  // The new member was appended at the end, so removing index 5 drops the original "ch 2.html" and
  // leaves one member with that name.
  members.erase(members.begin() + 5);
  EXPECT_EQ(doctest::headings(Format::Epub, zipOf(members)),
            "1 0 Chapter one\n2 19 Part\n1 26 Chapter two\n1 45 Epilogue\n");
}

TEST(EpubReader, ReportsDamagedPackages) {
  doctest::Members noContainer = epubMembers("<itemref idref=\"c1\"/>");
  // Index 1 is META-INF/container.xml, so the package can't be found.
  noContainer.erase(noContainer.begin() + 1);
  doctest::Members missingChapter = epubMembers("<itemref idref=\"c1\"/>");
  // Index 4 is OPS/text/one.xhtml, the only chapter the spine names.
  missingChapter.erase(missingChapter.begin() + 4);
  const std::pair<const char*, std::string> cases[] = {
      {"not an archive", "plain text"},
      {"no container", zipOf(noContainer)},
      {"spine names no manifest item", zipOf(epubMembers("<itemref idref=\"c9\"/>"))},
      {"empty spine", zipOf(epubMembers(""))},
      {"chapter missing", zipOf(missingChapter)},
  };
  // Each case must give the damaged error, not the open or memory error; the case name labels any
  // failure.
  for (const auto& [name, data] : cases) EXPECT_EQ(doctest::read(Format::Epub, data), kErrDamaged) << name;
}

// The mc namespace is needed for the AlternateContent markup in the body test.
const std::string kWordNs =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";
const std::string kRelNs = "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"";

// Indices used below: 0 package rels, 1 main part rels, 2 styles, 3 numbering, 4 word/main.xml, 5
// notes, 6 header. The main part isn't named document.xml, so it is found through the
// officeDocument relationship, and the notes, numbering and styles through main.xml.rels.
// header1.xml has no relationship, and "Header" appears in no expectation.
doctest::Members docxMembers(const std::string& body) {
  // The styles give test cases for style inheritance. ListNumber2 sets only ilvl 1 and takes numId
  // 1 from ListNumber through basedOn. Chapter has no outline level of its own but is based on
  // Heading1, and Section's outlineLvl 1 reads as heading level 2. Numbering definition 3 starts
  // at 4 in upper Roman.
  return {
      {"_rels/.rels", "<Relationships " + kRelNs +
                          "><Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/officeDocument\" Target=\"word/main.xml\"/></Relationships>"},
      {"word/_rels/main.xml.rels",
       "<Relationships " + kRelNs +
           "><Relationship Id=\"r2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "footnotes\" Target=\"notes.xml\"/><Relationship Id=\"r3\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/numbering\" Target=\"numbering.xml\"/><Relationship Id=\"r4\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>"},
      {"word/styles.xml",
       "<w:styles " + kWordNs +
           "><w:style w:type=\"paragraph\" w:styleId=\"ListNumber\"><w:name w:val=\"List Number\"/><w:pPr>"
           "<w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"ListNumber2\"><w:basedOn w:val=\"ListNumber\"/><w:pPr>"
           "<w:numPr><w:ilvl w:val=\"1\"/></w:numPr></w:pPr></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/><w:basedOn "
           "w:val=\"Heading1\"/></w:style>"
           "<w:style w:type=\"paragraph\" w:styleId=\"Section\"><w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr>"
           "</w:style></w:styles>"},
      {"word/numbering.xml",
       "<w:numbering " + kWordNs +
           "><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt "
           "w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/>"
           "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1.%2)\"/></w:lvl></w:abstractNum>"
           "<w:abstractNum w:abstractNumId=\"2\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText "
           "w:val=\"\xef\x82\xb7\"/></w:lvl></w:abstractNum><w:abstractNum w:abstractNumId=\"3\"><w:lvl "
           "w:ilvl=\"0\"><w:start w:val=\"4\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1\"/></w:lvl>"
           "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num><w:num w:numId=\"2\">"
           "<w:abstractNumId w:val=\"2\"/></w:num><w:num w:numId=\"3\"><w:abstractNumId w:val=\"3\"/></w:num>"
           "</w:numbering>"},
      {"word/main.xml", "<w:document " + kWordNs + "><w:body>" + body + "</w:body></w:document>"},
      {"word/notes.xml",
       "<w:footnotes " + kWordNs +
           "><w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
           "<w:footnote w:id=\"5\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> Note five."
           "</w:t></w:r></w:p></w:footnote></w:footnotes>"},
      {"word/header1.xml", "<w:hdr " + kWordNs + "><w:p><w:r><w:t>Header</w:t></w:r></w:p></w:hdr>"},
  };
}

TEST(DocxReader, ReadsTheBodyThenTheNotes) {
  // The tab stops in pPr add nothing, and the deleted run's "Gone" is dropped. The trailing space
  // of "tab " is trimmed where w:br starts a new line. Only the shown text "link" of the HYPERLINK
  // field remains. mc:Choice wins over mc:Fallback. Cells of a row are joined by a tab, and
  // paragraphs within a cell by a space. The empty w:p leaves no line.
  std::string body =
      "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>Kept</w:t></w:r>"
      "<w:del><w:r><w:delText>Gone</w:delText></w:r></w:del><w:r><w:tab/><w:t xml:space=\"preserve\">tab </w:t>"
      "</w:r><w:r><w:br/><w:t>broken</w:t></w:r></w:p>"
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK \"x\" </w:instrText></w:r>"
      "<w:r><w:t>link</w:t></w:r><w:r><w:footnoteReference w:id=\"5\"/></w:r></w:p>"
      "<w:p><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:r><w:t>choice</w:t></w:r></mc:Choice>"
      "<mc:Fallback><w:r><w:t>fallback</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>A</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>B</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>C</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>"
      "<w:p><w:r><w:t>end</w:t></w:r></w:p>";
  // The reference to footnote id 5 becomes "1" in the text, and the note is numbered 1 after the
  // body. In the other tests, where nothing refers to it, the same note keeps its id 5. The
  // separator footnote (id -1) leaves nothing.
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(docxMembers(body))),
            "Kept\ttab\nbroken\nlink1\nchoice\nA\tB C\nend\n1 Note five.\n");
}

// Numbered paragraphs start with the marker their numbering definition gives.
TEST(DocxReader, LabelsNumberedParagraphs) {
  // Builds a paragraph numbered directly through numPr, with the level before the list id.
  auto item = [](int numId, int level, const std::string& text) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" +
           std::to_string(numId) + "\"/></w:numPr></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
  };
  // Level-1 counters restart under each new level-0 item ("1.a)", "1.b)", then "2.a)"). List 3
  // starts at 4, giving IV and V. The empty bullet item leaves no line, numId 0 means no
  // numbering, and numId 9 is undefined, so both texts are unlabelled.
  std::string body = item(1, 0, "one") + item(1, 1, "sub a") + item(1, 1, "sub b") + item(1, 0, "two") +
                     item(1, 1, "sub again") + item(2, 0, "dot") + item(3, 0, "four") + item(3, 0, "five") +
                     item(2, 0, "") + item(0, 0, "plain") + item(9, 0, "unknown");
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(docxMembers(body))),
            "1. one\n1.a) sub a\n1.b) sub b\n2. two\n2.a) sub again\n• dot\nIV four\nV five\nplain\nunknown\n5 Note five.\n");
}

// Builds a paragraph that gets its numbering or outline level only from a paragraph style.
std::string styled(const std::string& style, const std::string& text) {
  return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// A paragraph style's numbering labels the paragraph and counts with the
// directly numbered paragraphs of the same list.
TEST(DocxReader, LabelsParagraphsNumberedByTheirStyle) {
  // Style-numbered and directly numbered paragraphs share list 1's counter, so the direct
  // paragraph becomes "3.". A direct numId 0 removes the numbering its ListNumber style would
  // give.
  std::string body = styled("ListNumber", "one") + styled("ListNumber2", "sub") + styled("ListNumber", "two") +
                     "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r>"
                     "<w:t>three</w:t></w:r></w:p>" +
                     "<w:p><w:pPr><w:pStyle w:val=\"ListNumber\"/><w:numPr><w:numId w:val=\"0\"/></w:numPr>"
                     "</w:pPr><w:r><w:t>unnumbered</w:t></w:r></w:p>";
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(docxMembers(body))),
            "1. one\n1.a) sub\n2. two\n3. three\nunnumbered\n5 Note five.\n");
}

// A paragraph holding only a page break leaves no line; a generated table of
// contents (a TOC field, or the content control around one) leaves nothing.
TEST(DocxReader, LeavesOutBreakOnlyParagraphsAndTablesOfContents) {
  const std::string pageBreak = "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
  // This TOC field spans three paragraphs and nests a PAGEREF field. Everything from its begin to
  // its end is dropped, including the middle paragraph "Chapter two\t7".
  const std::string tocField =
      "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\"> TOC \\o "
      "\"1-3\" \\h </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:hyperlink><w:r>"
      "<w:t>Chapter one</w:t></w:r><w:r><w:tab/><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> "
      "PAGEREF _Toc1 </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>3</w:t>"
      "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:hyperlink></w:p><w:p><w:r><w:t>Chapter two"
      "</w:t><w:tab/><w:t>7</w:t></w:r></w:p><w:p><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
  // The TOC is recognised by the content control's docPartGallery value, not by any field.
  const std::string tocControl =
      "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/></w:docPartObj></w:sdtPr>"
      "<w:sdtContent><w:p><w:r><w:t>Contents</w:t></w:r></w:p><w:p><w:r><w:t>Chapter one 3</w:t></w:r></w:p>"
      "</w:sdtContent></w:sdt>";
  // The third form: a simple field whose instruction is TOC.
  const std::string simpleToc =
      "<w:p><w:fldSimple w:instr=\" TOC \\o &quot;1-1&quot; \"><w:r><w:t>Chapter one 3</w:t></w:r></w:fldSimple></w:p>";
  // A page break among text becomes a line break ("b\nc"). A paragraph that holds only a page
  // break adds no empty line.
  std::string body = "<w:p><w:r><w:t>a</w:t></w:r></w:p>" + pageBreak + tocField + tocControl + simpleToc +
                     "<w:p><w:r><w:t>b</w:t><w:br w:type=\"page\"/><w:t>c</w:t></w:r></w:p>" + pageBreak +
                     "<w:p><w:r><w:t>d</w:t></w:r></w:p>";
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(docxMembers(body))), "a\nb\nc\nd\n5 Note five.\n");
}

// Outline levels: a paragraph's own, its style's, a "heading N" style's.
TEST(DocxReader, FindsHeadings) {
  // The text is "One\nx\nSub\nTwo\nDeep\n", so the offsets are 0, 6, 10 and 14. outlineLvl 2 gives
  // level 3. The empty Heading1 paragraph yields no heading.
  std::string body = styled("Heading1", "One") + "<w:p><w:r><w:t>x</w:t></w:r></w:p>" + styled("Section", "Sub") +
                     styled("Chapter", "Two") +
                     "<w:p><w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr><w:r><w:t>Deep</w:t></w:r></w:p>" +
                     styled("Heading1", "");
  EXPECT_EQ(doctest::headings(Format::Docx, zipOf(docxMembers(body))), "1 0 One\n2 6 Sub\n1 10 Two\n3 14 Deep\n");
}

TEST(DocxReader, ReportsAMissingOrBrokenDocumentPart) {
  doctest::Members missing = docxMembers("");
  // Index 4 is word/main.xml; its relationship remains but its target is gone.
  missing.erase(missing.begin() + 4);
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(missing)), kErrDamaged);
  // An unclosed w:p makes main.xml ill-formed XML, which is reported as damage, not read as
  // partial text.
  EXPECT_EQ(doctest::read(Format::Docx, zipOf(docxMembers("<w:p>"))), kErrDamaged);
}

// The list styles go in automatic-styles. No mimetype member is required: LabelsListItems builds
// its archive without one.
std::string odtContent(const std::string& text, const std::string& styles = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:automatic-styles>" + styles +
         "</office:automatic-styles><office:body><office:text>" + text +
         "</office:text></office:body></office:document-content>";
}

TEST(OdtReader, ReadsTheTextBody) {
  // Tracked deletions, the table of contents and the annotation (author and comment) leave
  // nothing. Leading spaces are dropped, text:s c="3" gives three spaces, and the source newline
  // with its indent collapses to one space. The note citation stays in place and its body moves to
  // the end. The covered cell gives an empty cell between two tabs. A list without a style gets no
  // label.
  std::string text =
      "<text:tracked-changes><text:changed-region><text:deletion><text:p>deleted</text:p></text:deletion>"
      "</text:changed-region></text:tracked-changes>"
      "<text:table-of-content><text:index-body><text:p>Contents 1</text:p></text:index-body></text:table-of-content>"
      "<text:h text:outline-level=\"1\">Title</text:h>"
      "<text:p>  a<text:s text:c=\"3\"/>b<text:tab/>c<text:line-break/>d\n  e</text:p>"
      "<text:p>x<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation><text:note-body>"
      "<text:p>Note.</text:p></text:note-body></text:note> y<office:annotation><dc:creator>Reviewer</dc:creator>"
      "<text:p>comment</text:p></office:annotation></text:p>"
      "<table:table><table:table-row><table:table-cell><text:p>A</text:p></table:table-cell>"
      "<table:covered-table-cell/><table:table-cell><text:p>B</text:p></table:table-cell></table:table-row>"
      "</table:table><text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>";
  EXPECT_EQ(doctest::read(Format::Odt, zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                               {"content.xml", odtContent(text)}})),
            "Title\na   b\tc\nd e\nx1 y\nA\t\tB\nitem\n1 Note.\n");
}

// List items start with the label of their list style's level; a list
// counts afresh unless it continues the numbering.
TEST(OdtReader, LabelsListItems) {
  // Style N formats level 1 as lower Roman with "(" and ")" around it, and level 2 as capital
  // letters followed by ".". Style B uses a dash bullet.
  std::string styles =
      "<text:list-style style:name=\"N\"><text:list-level-style-number text:level=\"1\" style:num-format=\"i\" "
      "style:num-prefix=\"(\" style:num-suffix=\")\"/><text:list-level-style-number text:level=\"2\" "
      "style:num-format=\"A\" style:num-suffix=\".\"/></text:list-style><text:list-style style:name=\"B\">"
      "<text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"–\"/></text:list-style>";
  // The nested list inside "one" is level 2. Continuing numbering carries N's count on to (iii). A
  // later N list without that flag starts again at (i).
  std::string text =
      "<text:list text:style-name=\"N\"><text:list-item><text:p>one</text:p><text:list><text:list-item><text:p>sub"
      "</text:p></text:list-item></text:list></text:list-item><text:list-item><text:p>two</text:p></text:list-item>"
      "</text:list><text:list text:style-name=\"B\"><text:list-item><text:p>dash</text:p></text:list-item>"
      "</text:list><text:list text:style-name=\"N\" text:continue-numbering=\"true\"><text:list-item><text:p>three"
      "</text:p></text:list-item></text:list><text:list text:style-name=\"N\"><text:list-item><text:p>again</text:p>"
      "</text:list-item></text:list>";
  EXPECT_EQ(doctest::read(Format::Odt, zipOf({{"content.xml", odtContent(text, styles)}})),
            "(i) one\nA. sub\n(ii) two\n– dash\n(iii) three\n(i) again\n");
}

TEST(OdtReader, FindsHeadings) {
  // An h without outline-level reads as level 1. The heading inside the note body is not reported.
  // Offsets: "One\n" (4) and "x\n" (2) put Sub at 6, and "Sub\n" puts Plain level at 10.
  std::string text =
      "<text:h text:outline-level=\"1\">One</text:h><text:p>x</text:p><text:h text:outline-level=\"2\">Sub"
      "</text:h><text:h>Plain level</text:h><text:p>y<text:note><text:note-citation>1</text:note-citation>"
      "<text:note-body><text:h text:outline-level=\"1\">In a note</text:h></text:note-body></text:note></text:p>";
  EXPECT_EQ(doctest::headings(Format::Odt, zipOf({{"content.xml", odtContent(text)}})),
            "1 0 One\n2 6 Sub\n1 10 Plain level\n");
}

TEST(OdtReader, ReportsAMissingOrBrokenContent) {
  // An archive without content.xml is damaged, even with a valid OpenDocument mimetype.
  EXPECT_EQ(doctest::read(Format::Odt, zipOf({{"mimetype", "application/vnd.oasis.opendocument.text"}})),
            kErrDamaged);
  EXPECT_EQ(doctest::read(Format::Odt, zipOf({{"content.xml", "<office:document-content>"}})), kErrDamaged);
}

// Parts whose inflated size would exceed the budget are refused before they
// are inflated, one part alone or several together.
TEST(ArchiveReaders, RefuseArchiveBombs) {
  // A 1 MiB budget (1048576 bytes) for all inflated parts together.
  vlx::docreader::Limits limits;
  limits.maxInflatedBytes = 1 << 20;
  // About 2 MiB of spaces in a single part exceeds the budget alone.
  std::string big = odtContent("<text:p>" + std::string(2 << 20, ' ') + "</text:p>");
  EXPECT_EQ(doctest::read(Format::Odt, zipOf({{"content.xml", big}}), limits), kErrMemory);

  // Each chapter is 600 << 10 = 614400 bytes, under the budget, but the two total 1228800, over
  // it.
  doctest::Members members = epubMembers("<itemref idref=\"c1\"/><itemref idref=\"c2\"/>");
  members[4].second = xhtml("<p>" + std::string(600 << 10, 'a') + "</p>");
  members[5].second = xhtml("<p>" + std::string(600 << 10, 'b') + "</p>");
  EXPECT_EQ(doctest::read(Format::Epub, zipOf(members), limits), kErrMemory);
  // The default Limits allow both chapters, so the error above comes from the smaller budget
  // alone.
  std::string text = doctest::read(Format::Epub, zipOf(members));  // within the default budget
  EXPECT_NE(text.find(std::string(600 << 10, 'a') + "\n"), std::string::npos);
  EXPECT_NE(text.find(std::string(600 << 10, 'b') + "\n"), std::string::npos);
}

// Damage inside a compressed part, or a cut archive, is reported as such.
TEST(ArchiveReaders, ReportDamagedArchives) {
  // A long run of one letter gives a compressed part with deflated data well past its header.
  std::string content = odtContent("<text:p>" + std::string(4000, 'x') + "</text:p>");
  std::string archive = zipOf({{"content.xml", content}});
  // Checks that the undamaged archive reads correctly, so the errors below can only come from the
  // damage.
  ASSERT_EQ(doctest::read(Format::Odt, archive), std::string(4000, 'x') + "\n");
  std::string corrupted = archive;
  // With no extra field, a ZIP local header is 30 fixed bytes plus the 11-byte name, ending at
  // byte 41, so byte 60 is inside the data.
  corrupted[60] ^= 0x55;  // within the deflated data after the local header
  // Keeping the first half loses the archive's end, where a ZIP's central directory is stored.
  std::string cut = archive.substr(0, archive.size() / 2);
  EXPECT_EQ(doctest::read(Format::Odt, corrupted), kErrDamaged);
  EXPECT_EQ(doctest::read(Format::Odt, cut), kErrDamaged);
}

}  // namespace
