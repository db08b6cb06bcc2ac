// The rich-text reader: code pages, Unicode with fallbacks, skipped
// destinations, paragraphs, tables, notes, and hostile input.
#include <gtest/gtest.h>

#include "doc_test_util.h"
#include "engine/errors.h"

namespace {

using vlx::docreader::Format;

using doctest::Case;

// In the binary case, bin5 takes the next five bytes, }{x}b, as raw data, so only the brace after
// them closes the picture and c is the next text. Footnotes move after the body with their number.
// Hidden v text and unknown starred destinations are dropped. Unterminated input, text after the
// last brace and bad hex escapes are read as far as they go.
TEST(RtfReader, ReadsText) {
  // The code page comes from ansicpg, a font's fcharset or cpg, or mac. After a u value the next
  // uc characters are skipped as its fallback, one unless set otherwise. That count ends with its
  // group, and a group boundary also ends the skipping. Negative values are signed 16-bit: -10179
  // + 65536 is 0xD83D and -8704 + 65536 is 0xDE00, a surrogate pair read as one four-byte UTF-8
  // character.
  const Case cases[] = {
      {"ansi code page", "{\\rtf1\\ansi\\ansicpg1250 P\\'f8\\'edli\\'9a}", "Příliš\n"},
      {"font character sets",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Times;}}"
       "\\f0 caf\\'e9 {\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}}",
       "café Привет\n"},
      {"font code page", "{\\rtf1{\\fonttbl{\\f3\\cpg1250 X;}}\\f3 \\'8a}", "Š\n"},
      {"mac", "{\\rtf1\\mac \\'8e}", "é\n"},
      {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "あ\n"},
      {"unicode with fallbacks", "{\\rtf1 a\\u269?b\\uc2\\u382\\'9e\\'9ec\\uc0\\u345 d}", "ačbžcřd\n"},
      {"fallback count is per group", "{\\rtf1 {\\uc3 x}\\u269?y}", "xčy\n"},
      {"a group ends the fallback", "{\\rtf1 \\uc2\\u269{x}y}", "čxy\n"},
      {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80\n"},
      {"skipped destinations",
       "{\\rtf1 a{\\*\\unknowndest hidden}b{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\pict\\pngblip 89504e}{\\header Page 1}c}",
       "abc\n"},
      {"binary data with braces", "{\\rtf1 a{\\pict\\bin5 }{x}b}c}", "ac\n"},
      {"oversized binary length", "{\\rtf1 a{\\pict\\bin99999999999 }}", "a\n"},
      {"paragraphs, lines and tabs", "{\\rtf1 one\\par two\\line three\\tab four\\par\\par five}",
       "one\ntwo\nthree\tfour\nfive\n"},
      {"symbols", "{\\rtf1 a\\~b\\-c\\_d\\\\e\\{f\\}g\\emdash\\ldblquote x\\rdblquote}",
       "a\u00A0bc\u2011d\\e{f}g—“x”\n"},
      {"field result, not instruction",
       "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}", "link\n"},
      {"list text", "{\\rtf1 {\\listtext 1.\\tab}Item\\par}", "1.\tItem\n"},
      {"table", "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl A1\\cell B\\par 1\\cell\\row\\pard after\\par}",
       "A1\tB 1\nafter\n"},
      {"footnote after the body",
       "{\\rtf1 Text{\\super\\chftn}{\\*\\footnote\\pard\\plain\\chftn  Note text.} more.\\par Next.\\par}",
       "Text1 more.\nNext.\n1 Note text.\n"},
      {"Unicode twin of an ANSI text", "{\\rtf1 {\\upr{a\\'e8}{\\*\\ud{a\\u269?}}}}", "ač\n"},
      {"footnote separators", "{\\rtf1 {\\*\\ftnsep \\chftnsep}{\\ftnsepc x}text\\page next}", "text\nnext\n"},
      {"hidden text left out",
       "{\\rtf1 shown{\\v hidden}\\v  also hidden\\v0  again\\par {\\v x}\\par \\v y\\plain  next\\par}",
       "shown again\nnext\n"},
      {"unterminated", "{\\rtf1 abc", "abc\n"},
      {"text after the document", "{\\rtf1 a}}}b", "a\n"},
      {"bad hex", "{\\rtf1 a\\'zzb}", "azzb\n"},
      {"nested groups", "{\\rtf1 " + std::string(100, '{') + "deep" + std::string(100, '}') + "}", "deep\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(doctest::read(Format::Rtf, c.data), c.text) << c.name;
}

// Paragraphs with an outline level are headings; the style sheet's are not.
TEST(RtfReader, FindsHeadings) {
  // The level is outlinelevel plus one. The offset is where the heading's line starts in the read
  // text: One and text with their line ends take 4 and 5 characters, so Sub starts at 9. The empty
  // paragraph with a level gives no heading.
  EXPECT_EQ(doctest::headings(Format::Rtf,
                              "{\\rtf1{\\stylesheet{\\s1\\outlinelevel0 heading 1;}}\\pard\\s1\\outlinelevel0 One\\par"
                              "\\pard text\\par\\pard\\outlinelevel1 Sub\\par\\pard\\outlinelevel0\\par\\pard more\\par}"),
            "1 0 One\n2 9 Sub\n");
}

TEST(RtfReader, RefusesWhatIsNotRichTextOrNestsTooDeep) {
  // No data at all, or text before the rtf group, is refused. The 5000 unclosed groups pass the
  // nesting limit that the 100 nested in ReadsText stay within.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"plain text", "Hello {\\rtf1 x}"},
      {"too deep", "{\\rtf1 " + std::string(5000, '{') + "x"},
  };
  for (const auto& [name, rtf] : cases)
    EXPECT_EQ(doctest::read(Format::Rtf, rtf), "error " + std::to_string(VLXErrDamaged)) << name;
}

}  // namespace
