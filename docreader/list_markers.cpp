/*
 * Maps Word and OpenDocument format names to a NumberStyle and writes list numbers in that style;
 * formatListNumber is meaningful for styles that numberStyleOf accepted.
 */
#include "docreader/list_markers_internal.h"

namespace vlx::docreader {

bool numberStyleOf(std::string_view format, NumberStyle& style) {
  // "decimalZero" is treated as plain decimal, without padding.
  if (format == "decimal" || format == "1" || format == "decimalZero") style = NumberStyle::Decimal;
  else if (format == "lowerLetter" || format == "a") style = NumberStyle::LowerLetter;
  else if (format == "upperLetter" || format == "A") style = NumberStyle::UpperLetter;
  else if (format == "lowerRoman" || format == "i") style = NumberStyle::LowerRoman;
  else if (format == "upperRoman" || format == "I") style = NumberStyle::UpperRoman;
  else return false;
  return true;
}

std::string formatListNumber(long n, NumberStyle style) {
  // Zero, negative and values above 100000 are written in decimal whatever the style, which also
  // bounds the loops below.
  if (style == NumberStyle::Decimal || n <= 0 || n > 100000) return std::to_string(n);
  std::string out;
  if (style == NumberStyle::LowerLetter || style == NumberStyle::UpperLetter) {
    // a … z, aa … zz, aaa …: the letter repeated, as word processors count.
    char letter = static_cast<char>((style == NumberStyle::LowerLetter ? 'a' : 'A') + (n - 1) % 26);
    // n = 28 gives letter index 27 % 26 = 1, so 'b', repeated 27 / 26 + 1 = 2 times: "bb"; at most
    // 50 letters.
    return std::string(static_cast<size_t>((n - 1) / 26 + 1 > 50 ? 50 : (n - 1) / 26 + 1), letter);
  }
  static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
  // Greedy subtraction: 1994 becomes m, cm, xc, iv, that is "mcmxciv".
  for (auto [value, numeral] : numerals)
    while (n >= value) {
      out += numeral;
      n -= value;
    }
  if (style == NumberStyle::UpperRoman)
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace vlx::docreader
