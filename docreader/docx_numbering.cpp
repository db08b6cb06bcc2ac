/*
 * Loads numbering.xml into the abstract numbering definitions (each level's format, level text and
 * start) and a map from each numId to its abstract definition, then produces paragraph markers on
 * demand. load must run before marker. marker must be called once per numbered paragraph in
 * document order, because each call advances a counter. Counters are kept per numId, so two numIds
 * sharing one abstract definition count separately.
 */
#include "docreader/docx_numbering_internal.h"

#include <algorithm>

#include "docreader/list_markers_internal.h"
#include "docreader/xml_tree_internal.h"

namespace vlx::docreader {

namespace {
// Word numbering levels are 0 to 8; any ilvl outside that range is dropped, and %1 to %9 in the
// level text refer to these levels.
constexpr int kLevels = 9;

xmlNode* child(xmlNode* node, std::string_view name) {
  for (xmlNode* c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next)
    if (isElement(c, name)) return c;
  return nullptr;
}
}  // namespace

void DocxNumbering::load(xmlDoc* numbering) {
  xmlNode* root = xmlDocGetRootElement(numbering);
  for (xmlNode* n = root != nullptr ? root->children : nullptr; n != nullptr; n = n->next) {
    if (isElement(n, "abstractNum")) {
      // operator[] creates the entry, so a second abstractNum with the same id adds to or
      // overwrites the first one's levels.
      Levels& levels = abstracts_[attribute(n, "abstractNumId")];
      for (xmlNode* l = n->children; l != nullptr; l = l->next) {
        if (!isElement(l, "lvl")) continue;
        // A missing ilvl defaults to -1 and is skipped below.
        long index = numberAttribute(l, "ilvl", -1, kListNumberLimit);
        if (index < 0 || index >= kLevels) continue;
        Level& level = levels[static_cast<int>(index)];
        level.format = attribute(child(l, "numFmt"), "val");
        level.text = attribute(child(l, "lvlText"), "val");
        // A level with no start element starts at 1.
        level.start = numberAttribute(child(l, "start"), "val", 1, kListNumberLimit);
      }
    } else if (isElement(n, "num")) {
      // A later num element with the same numId replaces the earlier mapping.
      abstractOf_[attribute(n, "numId")] = attribute(child(n, "abstractNumId"), "val");
    }
  }
}

std::string DocxNumbering::marker(const std::string& numId, int level) {
  if (level < 0 || level >= kLevels) return {};
  auto abstractId = abstractOf_.find(numId);
  if (abstractId == abstractOf_.end()) return {};
  // If the abstract definition is missing, operator[] inserts an empty Levels, so the lookup below
  // fails and no marker is given.
  const Levels& levels = abstracts_[abstractId->second];
  auto found = levels.find(level);
  if (found == levels.end()) return {};
  // Bullets advance no counter.
  if (found->second.format == "bullet") return std::string(kBulletMarker);
  NumberStyle style;
  // A format numberStyleOf does not know gives no marker and leaves the counters untouched.
  if (!numberStyleOf(found->second.format, style)) return {};

  std::vector<long>& counts = counts_[numId];
  counts.resize(kLevels, 0);
  // The first use of a level gives its start value, and each later use adds one: with start 1, the
  // markers run 1, 2, 3.
  counts[static_cast<size_t>(level)] =
      counts[static_cast<size_t>(level)] == 0 ? found->second.start : counts[static_cast<size_t>(level)] + 1;
  // Resetting the deeper levels restarts each sublist: after "1.", "a.", "b.", the next level-0
  // item "2." makes level 1 begin again at its start.
  for (int deeper = level + 1; deeper < kLevels; ++deeper) counts[static_cast<size_t>(deeper)] = 0;

  // lvlText names the levels' numbers as %1 … %9.
  std::string marker;
  // An empty lvlText falls back to "%N." for level N-1, so level 1 gives "%2.".
  const std::string& text = found->second.text.empty() ? "%" + std::to_string(level + 1) + "." : found->second.text;
  for (size_t i = 0; i < text.size(); ++i) {
    // Example: lvlText "%1.%2." at level 1 with counts {3, 2} gives "3.2.", and the space added at
    // the end makes it "3.2. ".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      int k = text[i + 1] - '1';
      auto other = levels.find(k);
      NumberStyle otherStyle = NumberStyle::Decimal;
      if (other != levels.end()) numberStyleOf(other->second.format, otherStyle);
      long value = counts[static_cast<size_t>(k)];
      // A referenced level that has not been used yet shows its start value.
      if (value == 0 && other != levels.end()) value = other->second.start;
      marker += formatListNumber(value, otherStyle);
      ++i;
    } else {
      marker += text[i];
    }
  }
  return marker + " ";
}

}  // namespace vlx::docreader
