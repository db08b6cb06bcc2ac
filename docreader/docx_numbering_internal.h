// The numbering definitions of a Word document (numbering.xml): the marker of
// each numbered paragraph, counted in document order.
#pragma once

#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

namespace vlx::docreader {

class DocxNumbering {
 public:
  void load(xmlDoc* numbering);
  // The marker ("• ", "3. ", "b) ") of the next paragraph numbered with
  // `numId` at level `level`; empty when that numbering shows none.
  std::string marker(const std::string& numId, int level);

 private:
  struct Level {
    std::string format;  // numFmt
    std::string text;    // lvlText, "%1." and the like
    long start = 1;
  };
  using Levels = std::map<int, Level>;
  std::map<std::string, Levels> abstracts_;         // by abstractNumId
  std::map<std::string, std::string> abstractOf_;   // numId -> abstractNumId
  std::map<std::string, std::vector<long>> counts_;  // numId -> count per level
};

}  // namespace vlx::docreader
