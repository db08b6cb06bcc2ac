// The HTML and FictionBook readers: charsets, what becomes a line, what is
// left out, and hostile XML.
#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "engine/errors.h"

namespace {

using vlx::docreader::Format;

using doctest::Case;

// Block elements, br and the end of the data each close a line, so the bare trailing h gets a line
// of its own, while inline spans join into one. White space collapses outside pre. Table cells are
// joined by tabs, and a cell's paragraphs by a space. Ordered items count from start and jump at
// value, and an empty item gives no line. A paragraph of breaks only gives no line, but two breaks
// between text give an empty one.
TEST(HtmlReader, ReadsText) {
  // A charset comes from meta charset, the http-equiv content or the XML declaration. With none
  // declared, data that is valid UTF-8 reads as UTF-8 and other bytes as a single-byte text. The
  // NUL case passes the length 37, the whole literal, because a string built from the bare literal
  // would stop at the first NUL.
  const Case cases[] = {
      {"meta charset",
       "<html><head><meta charset=\"windows-1250\"><title>T</title></head><body><p>P\xf8\xedli\x9a</p></body></html>",
       "Příliš\n"},
      {"http-equiv charset",
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head>"
       "<body><p>\xf0\xd2\xc9\xd7\xc5\xd4</p></body></html>",
       "Привет\n"},
      {"XML declaration",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>\xb9"
       "</p></body></html>",
       "š\n"},
      {"undeclared, not UTF-8", "<p>caf\xe9</p>", "café\n"},
      {"undeclared UTF-8", "<p>café</p>", "café\n"},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF<p>café</p>", "café\n"},
      {"head, script and style left out",
       "<html><head><title>Title</title><style>p{}</style></head><body><script>var x=1;</script><p>Text</p>"
       "<template>t</template></body></html>",
       "Text\n"},
      {"blocks and breaks", "<div>a<span>b</span><div>c</div>d</div><p>e<br>f</p><h2>g</h2>h",
       "ab\nc\nd\ne\nf\ng\nh\n"},
      {"white space", "<p>  many \n  spaces\t here </p>", "many spaces here\n"},
      {"preformatted", "<pre>line 1\n  indented\n</pre><p>after</p>", "line 1\n  indented\nafter\n"},
      {"table", "<table><tr><th>A</th><th>B</th></tr><tr><td><p>x</p><p>y</p></td><td>z</td></tr></table>",
       "A\tB\nx y\tz\n"},
      {"lists",
       "<ul><li>one</li><li><p>two</p></li><li></li></ul><ol start=\"3\"><li>three</li><li value=\"7\">seven</li>"
       "<li>eight</li></ol>",
       "• one\n• two\n3. three\n7. seven\n8. eight\n"},
      {"entities", "<p>a&nbsp;b &amp; &eacute;&#x10D;</p>", "a\u00A0b & éč\n"},
      {"XHTML with an unloaded DTD",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
       "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
       "<title/></head><body><p>a&nbsp;b&mdash;c</p></body></html>",
       "a\u00A0b—c\n"},
      {"malformed", "<p>unclosed <b>bold <i>both</p>text", "unclosed bold both\ntext\n"},
      {"NUL inside a tag and in text", std::string("<p>a</p><p\0 class=\"x\">b\0c</p><p>d</p>", 37), "a\nbc\nd\n"},
      {"paragraphs of breaks only", "<p>a</p><p><br/></p><p><br><br></p><div><br></div><p>b<br><br>c</p><p>d<br></p>e",
       "a\nb\n\nc\nd\ne\n"},
      {"note back link", "<p>Note.<a href=\"#r\" role=\"doc-backlink\">↩</a></p>", "Note.\n"},
      {"empty", "", ""},
      {"blank", " \r\n\t ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(doctest::read(Format::Html, c.data), c.text) << c.name;
}

// Headings: h1 to h3, not in tables or lower levels; FictionBook section
// titles by depth in the main body, not the body's own title or the notes.
TEST(MarkupReaders, FindHeadings) {
  // Each line is level, offset and text, and the offset fits the heading's start in the read text.
  // Book and its line end take 5 and x takes 2, putting One a at 7; One a with its line end takes
  // 6 more, putting 1.1 at 13. The h4, the heading in a table cell and the empty h2 give no entry.
  EXPECT_EQ(doctest::headings(Format::Html,
                              "<html><head><title>T</title></head><body><h1>Book</h1><p>x</p><h2>One <i>a</i></h2>"
                              "<h3>1.1</h3><h4>deep</h4><table><tr><td><h2>cell</h2></td></tr></table><h2></h2>"
                              "<h2><br>Two</h2></body></html>"),
            "1 0 Book\n2 7 One a\n3 13 1.1\n2 28 Two\n");
  // Section depth gives the level, and only a title's first paragraph is its text. Book, Part 1
  // and sub with their line ends take 5, 7 and 4 characters, so Chapter 1 sits at 16.
  EXPECT_EQ(doctest::headings(
                Format::Fb2,
                "<FictionBook><body><title><p>Book</p></title><section><title><p>Part 1</p><p>sub</p></title>"
                "<section><title><p>Chapter 1</p></title><p>x</p></section></section><section><p>untitled</p>"
                "</section></body><body name=\"notes\"><section><title><p>1</p></title><p>n</p></section></body>"
                "</FictionBook>"),
            "1 5 Part 1\n2 16 Chapter 1\n");
}

// Nesting beyond the parser's limit is refused, not cut short silently.
TEST(HtmlReader, RefusesDeepNesting) {
  std::string html;
  // Nothing is ever closed, so each pass adds two levels, 40000 in all.
  for (int i = 0; i < 20000; ++i) html += "<div><span>";
  html += "x";
  std::string text = doctest::read(Format::Html, html);
  // A refused read comes back as error and the code, so any text at all, even the x, fails this
  // check.
  EXPECT_EQ(text, "error " + std::to_string(VLXErrDamaged));
}

// Each entity repeats the one before ten times, starting from ten characters, so i would stand for
// 10^9 characters. It is used both in an attribute and in the text.
const std::string kLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY a \"aaaaaaaaaa\">"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
    "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
    "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
    "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
    "<FictionBook><body><p t=\"&i;\">x&i;y</p></body></FictionBook>";

TEST(Fb2Reader, ReadsText) {
  // Undeclared and external entities add nothing to a well-formed file. The same undeclared entity
  // in a malformed file fails, just as a wrong root, an unclosed element or a missing body does.
  // The notes body is read after the main one.
  const Case cases[] = {
      {"declared encoding, description and binaries left out",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><FictionBook><description><title-info><book-title>Meta"
       "</book-title></title-info></description><body><title><p>\xcf\xf0\xe8\xe2\xe5\xf2</p></title><section>"
       "<p>a <emphasis>b</emphasis></p><empty-line/><poem><stanza><v>v1</v><v>v2</v></stanza></poem></section>"
       "</body><binary id=\"x\" content-type=\"image/png\">QUJD</binary></FictionBook>",
       "Привет\na b\nv1\nv2\n"},
      {"notes body",
       "<FictionBook xmlns:l=\"http://www.w3.org/1999/xlink\"><body><p>x<a l:href=\"#n1\" type=\"note\">[1]</a></p>"
       "</body><body name=\"notes\"><section id=\"n1\"><title><p>1</p></title><p>Note</p></section></body>"
       "</FictionBook>",
       "x[1]\n1\nNote\n"},
      {"table", "<FictionBook><body><table><tr><th>A</th><td>B</td></tr></table></body></FictionBook>", "A\tB\n"},
      {"external entity not loaded",
       "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
       "<FictionBook><body><p>a&e;b</p></body></FictionBook>",
       "ab\n"},
      {"undeclared entities stand for nothing",
       "<?xml version=\"1.0\"?><FictionBook><body><section><p>a&nbsp;b&copy;c&amp;</p></section></body></FictionBook>",
       "abc&\n"},
      {"undeclared entity beside a declared one",
       "<?xml version=\"1.0\"?><!DOCTYPE FictionBook [<!ENTITY k \"kept\">]><FictionBook><body><p>a&x;b</p>"
       "</body></FictionBook>",
       "ab\n"},
      {"undeclared entity in a malformed file", "<FictionBook><body><p>&nbsp;x</body></FictionBook>", "error -4"},
      {"not FictionBook", "<html><body><p>x</p></body></html>", "error -4"},
      {"malformed", "<FictionBook><body><p>x</body></FictionBook>", "error -4"},
      {"no body", "<FictionBook><description/></FictionBook>", "error -4"},
  };
  for (const Case& c : cases) EXPECT_EQ(doctest::read(Format::Fb2, c.data), c.text) << c.name;
}

// Nested entities are not multiplied into the text (nor into attributes).
TEST(Fb2Reader, DoesNotExpandEntityBombs) {
  std::string text = doctest::read(Format::Fb2, kLaughs);
  // The limit of 1000 only has to be far below the 10^9 characters that full expansion would give.
  EXPECT_LT(text.size(), 1000u);
}

}  // namespace
