/*
 * Runs the converter's windows from a terminal. The constructor registers handlers, so that when
 * the backend would show the encoding question, the welcome panel or the generic-encoding sheet, a
 * prompt runs instead. Each answer is fed back by selecting an item in the same pop-up control and
 * sending its action, so the existing window logic does the storing. The print functions read
 * panel fields, menus and stored defaults and write plain lines to a FILE. setPreference opens the
 * preferences window, drives one control, judges the outcome from a temporary store-failure hook
 * and the revert button, then closes the window.
 */
#include "programs/vellix/terminal_front.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "app/messages.h"
#include "app/text_bookmarks.h"
#include "docreader/document_reader.h"
#include "encodings/enc_menu_additions.h"
#include "platform/localization.h"
#include "prefs/keys.h"
#include "prefs/prefs.h"
#include "programs/vellix/cli_options.h"
#include "toolkit/file_name_text.h"
#include "toolkit/memory_widgets.h"
#include "toolkit/popup_tag_additions.h"

namespace keys = vlx::prefs_keys;
using vlx::localizedString;
using vlx::utf16ToUtf8;
using vlx::utf8ToUtf16;

namespace {

std::string selectedTitle(const vlx::PopUpButton& button) {
  // With no selected item this yields an empty string, so a row of printed output simply shows
  // nothing.
  const vlx::MenuItem* item = button.selectedItem();
  return item ? utf16ToUtf8(item->title) : std::string();
}

// The menu's items as "tag  short name  title" lines; separators as blank lines.
void printMenu(FILE* out, const vlx::Menu& menu, int32_t marked) {
  for (const vlx::MenuItem& item : menu.items()) {
    if (item.separator) {
      std::fprintf(out, "\n");
      continue;
    }
    // Only items that represent encodings get a short name in the middle column; other menus print
    // an empty one there.
    const bool encoding = item.representedObject == vlx::vlxEncMenuItemRepresentedObject();
    // The item whose tag equals `marked` gets a leading '*'. The tag is right-aligned in four
    // places and the short name is padded to ten.
    std::fprintf(out, "%c %4d  %-10s %s\n", item.tag == marked ? '*' : ' ', item.tag,
                 encoding ? VLXEncShortNameCString(item.tag) : "", utf16ToUtf8(item.title).c_str());
  }
}

// The same, two items a line, for a question that follows the list.
void printMenuInColumns(FILE* out, const vlx::Menu& menu, int32_t marked, size_t width) {
  // Two columns of 40 on a terminal wide enough, else one; titles cut (with
  // "~") to what is left of the column, counted in characters.
  const bool two = width >= 80;
  // For example, width 60 gives one column with 44 for the title, and width 20 gives 4, raised to
  // the minimum of 10. With two columns, 26 is what is left of 40 after the roughly
  // fourteen-character head.
  const size_t titleRoom = two ? 26 : std::max<size_t>(10, width > 16 ? width - 16 : 0);
  std::vector<std::u16string> cells;
  // Emits the pending cells two to a line (or one). A separator calls it, so each group starts on
  // a fresh line and an odd last cell stands alone.
  const auto flush = [&] {
    for (size_t i = 0; i < cells.size(); i += two ? 2 : 1) {
      std::u16string line = cells[i];
      // Pads the left cell to 40 display columns before the right cell. A left cell of width 33
      // gets 7 spaces, and one wider than 40 gets none, because the min keeps the subtraction from
      // wrapping.
      if (two && i + 1 < cells.size()) line += std::u16string(40 - std::min<size_t>(40, vlx::displayWidth(line)), u' ') + cells[i + 1];
      std::fprintf(out, "%s\n", utf16ToUtf8(line).c_str());
    }
    cells.clear();
  };
  for (const vlx::MenuItem& item : menu.items()) {
    if (item.separator) {
      flush();
      continue;
    }
    std::u16string title = item.title;
    if (vlx::displayWidth(title) > titleRoom) {
      size_t keep = 0;
      // Counts UTF-16 units but skips low surrogates, so a pair counts as one character. It stops
      // at titleRoom-1 so the added "~" fills the room: 30 plain characters in 26 become 25 plus
      // "~".
      for (size_t shown = 0; keep < title.size() && shown + 1 < titleRoom; ++keep)
        if (title[keep] < 0xDC00 || title[keep] > 0xDFFF) ++shown;
      title = title.substr(0, keep) + u"~";
    }
    char head[32];
    // Unlike printMenu, every item gets a short-name field here; snprintf cuts a head longer than
    // the 32-byte buffer.
    std::snprintf(head, sizeof head, "%c%4d %-8s ", item.tag == marked ? '*' : ' ', item.tag,
                  VLXEncShortNameCString(item.tag));
    cells.push_back(utf8ToUtf16(head) + title);
  }
  flush();
}

// Picks the item that `text` names in `button`: its tag, or for encoding
// menus its short name. False when no selectable item matches.
bool pick(vlx::PopUpControl& button, const std::string& text) {
  // A name is tried first as an encoding short name, then as a plain number taken as the tag. This
  // only selects; callers send the action when they want the choice to take effect.
  std::optional<int> tag = parseEncoding(text, false);
  if (!tag) {
    const std::optional<long> n = parseInteger(text);
    if (!n) return false;
    tag = static_cast<int>(*n);
  }
  const int index = NSPopupButtonVellixEnc::indexOfItemWithTag(button, *tag);
  // An item that exists but is not selectable counts as no match, so a disabled entry cannot be
  // picked by typing its tag.
  if (index < 0 || !button.menu().isItemSelectable(index)) return false;
  button.selectItemAtIndex(index);
  return true;
}

// The columns a character takes on a terminal, roughly: none for a combining
// mark or the second half of a surrogate pair, two for the wide characters of
// East Asian scripts and for characters beyond the first plane.
size_t columnsOf(char16_t c) {
  // Covers combining diacritics (U+0300 to U+036F), low surrogates and the zero width space.
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0xDC00 && c <= 0xDFFF) || c == 0x200B) return 0;
  // A high surrogate counts 2 and its low partner 0, so a character beyond the first plane totals
  // 2 columns.
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0xD800 && c <= 0xDBFF))
    return 2;
  return 1;
}

// Breaks `line` into rows of at most `width` columns, after a blank where
// there is one (a tab counts as a blank).
std::vector<std::u16string> wrap(const std::u16string& line, size_t width) {
  std::vector<std::u16string> rows;
  std::u16string row;
  size_t used = 0;
  size_t lastBlank = std::u16string::npos;
  for (char16_t c : line) {
    if (c == u'\t') c = u' ';
    const size_t w = columnsOf(c);
    // A row only breaks when it already holds something, so a character wider than `width` still
    // gets a row of its own.
    if (used + w > width && !row.empty()) {
      // Breaking at the last blank: with width 10, "hello world" reaches 'd' at 11 columns, so
      // "hello" is emitted, the blank is dropped, and "worl" carries over with its width
      // recounted.
      if (lastBlank != std::u16string::npos && c != u' ') {
        rows.push_back(row.substr(0, lastBlank));
        row.erase(0, lastBlank + 1);
      } else {
        rows.push_back(row);
        row.clear();
      }
      used = 0;
      for (char16_t r : row) used += columnsOf(r);
      lastBlank = std::u16string::npos;
      // A blank that causes the break is dropped rather than starting the next row.
      if (c == u' ') continue;
    }
    if (c == u' ') lastBlank = row.size();
    row += c;
    used += w;
  }
  // The last row is always pushed, so an empty line yields one empty row and blank lines survive
  // wrapping.
  rows.push_back(row);
  return rows;
}

}  // namespace

TerminalFront::TerminalFront(MainInterface& ui, vlx::TerminalBackend& terminal) : ui_(ui), terminal_(terminal) {
  // Each handler replaces showing the window; the lambdas hold `this`, so the front must outlive
  // the backend's use of them.
  terminal_.setWindowHandler(ui_.askEncWindow, [this](vlx::Window&) { askEncoding(); });
  terminal_.setWindowHandler(ui_.welcomeWindow, [this](vlx::Window&) { welcome(); });
  terminal_.setWindowHandler(ui_.sourceEncGenTSheet, [this](vlx::Window&) { chooseGenericEncoding(); });
  terminal_.progressLine = [this] { return progressLine(); };
}

std::u16string TerminalFront::progressLine() const {
  const Converter& c = ui_.converter;
  std::u16string line = c.fromText->stringValue() + u" (" + c.fromEncText->stringValue() + u") -> " +
                        c.toText->stringValue() + u" (" + c.toEncText->stringValue() + u")";
  // The static_cast requires convertProgress to really be a MemoryProgressIndicator.
  const auto& progress = *static_cast<const vlx::MemoryProgressIndicator*>(c.convertProgress);
  // The count appears only for a determinate bar with a positive maximum, e.g. "  12/40 records".
  if (!progress.indeterminate && progress.maxValue > 0)
    line += u"  " + utf8ToUtf16(std::to_string(static_cast<long>(progress.doubleValue)) + "/" +
                                std::to_string(static_cast<long>(progress.maxValue))) +
            u" " + localizedString("records");
  return line;
}

void TerminalFront::showPreview(VLXEnc enc) {
  const Dialogs& d = ui_.dialogs;
  // No preview is shown when the dialog has no text start to decode.
  if (!d.askEncTextStart) return;
  terminal_.say(vlx::formatMessage(localizedString("The start of the text in %@:"), {VLXEncName(enc)}));
  // Each row behind a bar, so that the text stands apart from the questions;
  // no more rows than leave the list of encodings in sight.
  constexpr size_t kRows = 12;
  const std::u16string bar = u"  | ";
  // At 80 columns the text gets 80-4-1 = 75; it never gets less than 20.
  const size_t width = std::max<size_t>(20, terminal_.columns() - bar.size() - 1);
  const std::u16string text = d.previewInEncoding(enc);
  size_t shown = 0;
  size_t start = 0;
  // The `<=` lets text ending in '\n' show a final empty row. For "ab\n" the rows are "ab" and "",
  // after which start becomes 4 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    for (const std::u16string& row : wrap(text.substr(start, end - start), width)) {
      // The comparison uses the count before incrementing, so exactly 12 rows print in full; only
      // a thirteenth row becomes the ellipsis.
      if (shown++ == kRows) {
        terminal_.say(bar + u"\u2026");
        return;
      }
      terminal_.say(bar + row);
    }
    start = end + 1;
  }
}

// Without a terminal to ask, it only reports the doubt and goes on with the dialog's proposed
// encoding.
void TerminalFront::askEncoding() {
  Dialogs& d = ui_.dialogs;
  VLXEnc proposed = d.askEncEncoding;
  const bool interactive = terminal_.options().interactive;
  if (interactive) {
    terminal_.say(u"");
    // The list is printed first so that the message, preview and prompt end up nearest the cursor.
    printMenuInColumns(terminal_.options().out, d.askEncWinEncMenu->menu(), proposed, terminal_.columns());
  }
  terminal_.say(u"vellix: " + vlx::fileNameText(d.curFile) + u": " + localizedString("The source encoding is not sure."));
  if (!d.askEncWinMsgField->stringValue().empty()) terminal_.say(d.askEncWinMsgField->stringValue());
  if (interactive) {
    showPreview(proposed);
    for (;;) {
      const std::u16string help = vlx::formatMessage(
          localizedString("Enter takes %@. A number or short name takes another encoding, p NAME shows the text "
                          "in it first, s stops."),
          {VLXEncName(proposed)});
      std::u16string prompt;
      // The help is rebuilt each round because `proposed` changes after a "p NAME".
      for (const std::u16string& row : wrap(help, std::max<size_t>(20, terminal_.columns() - 1)))
        prompt += row + u"\n";
      std::optional<std::string> line = terminal_.readLine(prompt + u"> ");
      // End of input and an empty line both accept whatever is selected now.
      if (!line) break;
      if (line->empty()) break;
      if (*line == "s" || *line == "stop") {
        // Stop returns at once, skipping the report and the Go button below.
        d.askEncWinStop(ui_.askEncStopButton);
        return;
      }
      // "p NAME" picks NAME in the list, as choosing it in the pop-up does,
      // and shows the text in it; Enter then takes it. "p" alone shows the
      // text again.
      const bool preview = *line == "p" || line->rfind("p ", 0) == 0;
      if (preview) {
        // Drops the "p" and any leading spaces; "p" alone leaves an empty name and only repeats
        // the preview.
        std::string name = line->substr(1);
        name.erase(0, name.find_first_not_of(' '));
        if (!name.empty()) {
          if (!pick(*d.askEncWinEncMenu, name)) {
            terminal_.say(localizedString("That encoding is not in the list."));
            continue;
          }
          // Sending the action lets the dialog update askEncEncoding as a choice in the pop-up
          // would; `proposed` is then read back from the dialog rather than from the typed tag.
          d.askEncWinEncMenu->sendAction();
          proposed = d.askEncEncoding;
        }
        showPreview(proposed);
        continue;
      }
      if (pick(*d.askEncWinEncMenu, *line)) {
        d.askEncWinEncMenu->sendAction();
        break;
      }
      terminal_.say(localizedString("That encoding is not in the list."));
    }
  }
  // Reports the dialog's encoding, which reflects any pick made above, before pressing Go.
  terminal_.say(localizedString("Source encoding:") + u" " + VLXEncName(d.askEncEncoding));
  d.askEncWinGo(ui_.askEncGoButton);
}

void TerminalFront::welcome() {
  Prefs& p = ui_.prefs;
  terminal_.say(localizedString("Welcome to Vellix Converter."));
  // One paragraph, laid out to the terminal's width.
  std::u16string intro = localizedString(
      "Choose the language of your books. Vellix weighs its characteristic letters to guess\n"
      "the encoding of a text; the generic group assumes one encoding for all texts.");
  // Line breaks in the translation are turned into blanks so that wrap reflows the paragraph to
  // the terminal.
  std::replace(intro.begin(), intro.end(), u'\n', u' ');
  for (const std::u16string& row : wrap(intro, std::max<size_t>(20, terminal_.columns() - 1))) terminal_.say(row);
  vlx::PopUpControl& menu = *ui_.welcomeLangGroupMenu;
  std::vector<std::u16string> titles;
  for (const vlx::MenuItem& item : menu.menu().items()) titles.push_back(item.title);
  const int32_t stored = static_cast<int32_t>(p.defaults().integerForKey(keys::kLanguageGroup));
  // A stored group missing from the menu gives index -1, which falls back to the first item.
  const int current = std::max(0, NSPopupButtonVellixEnc::indexOfItemWithTag(menu, stored));
  const size_t chosen = terminal_.choose(localizedString("Language group:"), titles, static_cast<size_t>(current));
  menu.selectItemAtIndex(static_cast<int>(chosen));
  // The action makes the window logic record the group, as a click in the pop-up would.
  menu.sendAction();
  // Tag 0 is the generic group (see setPreference). Only then, and only with someone to answer, is
  // chooseSourceEncGenT called as the welcome panel's button would call it.
  if (NSPopupButtonVellixEnc::tagOfSelectedItem(menu) == 0 && terminal_.options().interactive)
    p.chooseSourceEncGenT(p.chooseSourceEncGenTWelcomeButton);
  // Closing through the button's action ends the welcome the same way the panel's Close does.
  ui_.welcomeCloseButton->sendAction();
}

void TerminalFront::chooseGenericEncoding() {
  Prefs& p = ui_.prefs;
  // Non-interactive runs skip the question and store the menu's current selection.
  if (terminal_.options().interactive) {
    const VLXEnc current = NSPopupButtonVellixEnc::tagOfSelectedItem(*p.sourceEncodingGenTMenu);
    printMenuInColumns(terminal_.options().out, p.sourceEncodingGenTMenu->menu(), current, terminal_.columns());
    terminal_.say(localizedString("Generic text encoding: the one encoding assumed for text files."));
    for (;;) {
      std::optional<std::string> line = terminal_.readLine(vlx::formatMessage(
          localizedString("Encoding (number or short name; Enter for %@): "), {VLXEncName(current)}));
      // End of input or an empty line keeps the current encoding; a successful pick ends the loop,
      // anything else asks again.
      if (!line || line->empty() || pick(*p.sourceEncodingGenTMenu, *line)) break;
      terminal_.say(localizedString("That encoding is not in the list."));
    }
  }
  // Sent in every case, so the selection, whether changed or not, is saved.
  p.saveSourceEncGenTButton->sendAction();
}

bool TerminalFront::printInfo(FILE* out) {
  const Converter& c = ui_.converter;
  // Reports nothing, returning false, when the info window is hidden or holds no file.
  if (!ui_.infoWindow->isVisible() || !c.infoWinFile) return false;
  // Labels padded to the widest one on screen, counted in columns: a
  // translated label may be longer than the English, and wider than its bytes.
  std::vector<std::pair<std::u16string, std::string>> rows{
      {localizedString("Name"), utf16ToUtf8(c.infoNameText->stringValue())},
      {localizedString("Folder"), utf16ToUtf8(c.infoWhereText->stringValue())},
      {localizedString("Size"), utf16ToUtf8(c.infoSizeText->stringValue())},
      {localizedString("Encoding"), utf16ToUtf8(c.infoEncText->stringValue())},
      {localizedString("Target format"), selectedTitle(*c.targetFmtMenu)},
      {localizedString("Target encoding"), selectedTitle(*c.targetEncMenu)}};
  if (!c.infoBookmarks.empty()) rows.emplace_back(localizedString("Bookmarks"), std::to_string(c.infoBookmarks.size()));
  size_t labelWidth = 18;  // the English labels' column, as before
  for (auto& [label, value] : rows) {
    // The colon is added before measuring. With the 18-column minimum, "Target encoding:" (16)
    // gets 2 spaces of padding plus the separating one.
    label += u":";
    labelWidth = std::max(labelWidth, vlx::displayWidth(label));
  }
  for (const auto& [label, value] : rows)
    std::fprintf(out, "%s%s %s\n", utf16ToUtf8(label).c_str(), std::string(labelWidth - vlx::displayWidth(label), ' ').c_str(),
                 value.c_str());
  // Each bookmark follows the labelled rows, with its offset right-aligned in ten places.
  for (const auto& [offset, name] : c.infoBookmarks)
    std::fprintf(out, "  %10lu  %s\n", static_cast<unsigned long>(offset), utf16ToUtf8(name).c_str());
  return true;
}

void TerminalFront::printPreferences(FILE* out) {
  Prefs& p = ui_.prefs;
  // The window is opened so its pop-ups reflect the stored values that menuLine reads titles from;
  // it is closed at the end.
  p.showWin(nullptr);
  const auto integer = [&p](const char* key) { return p.defaults().integerForKey(key); };
  const auto encodingLine = [&](const char* key, const char* meaning, const char* zeroMeaning) {
    const int64_t v = integer(key);
    // A zero value with a zeroMeaning prints that meaning instead of an encoding name; with
    // nullptr, zero is named like any other encoding.
    std::string value = v == 0 && zeroMeaning ? localizedText(zeroMeaning)
                                              : utf16ToUtf8(VLXEncName(static_cast<VLXEnc>(v)));
    // Key padded to 26, value to 5, then the meaning in parentheses on a second line indented 32
    // spaces.
    std::fprintf(out, "%-26s %-5" PRId64 " %s\n%-32s (%s)\n", key, v, value.c_str(), "",
                 localizedText(meaning).c_str());
  };
  const auto menuLine = [&](const char* key, const vlx::PopUpControl& menu, const char* meaning) {
    std::fprintf(out, "%-26s %-5" PRId64 " %s\n%-32s (%s)\n", key, integer(key), selectedTitle(menu).c_str(), "",
                 localizedText(meaning).c_str());
  };
  const auto flagLine = [&](const char* key, const char* meaning) {
    std::fprintf(out, "%-26s %-5s %s\n", key, integer(key) ? "yes" : "no", localizedText(meaning).c_str());
  };
  encodingLine(keys::kSourceVellixEncoding, "encoding of the databases read", "guess");
  encodingLine(keys::kSourceTextEncoding, "encoding of the text files read", "guess");
  menuLine(keys::kLanguageGroup, *p.langGroupMenu, "language group whose letters the guess weighs");
  encodingLine(keys::kSourceTextGenericEncoding, "the one text encoding of the generic language group", nullptr);
  // A stored 0 means the written encoding follows the Zentra tool; the wording changes when that
  // tool reports no encoding.
  const bool zentraMissing = integer(keys::kTargetVellixEncoding) == 0 && VLXEncFromZentra() == 0;
  if (zentraMissing)
    encodingLine(keys::kTargetVellixEncoding, "encoding of the databases written",
                 "follow the Zentra tool, which is not set up");
  else
    encodingLine(keys::kTargetVellixEncoding, "encoding of the databases written", "follow the Zentra tool");
  encodingLine(keys::kTargetTextEncoding, "encoding of the text files written", nullptr);
  menuLine(keys::kTargetFormat, *p.targetFormatMenu, "format to convert to");
  flagLine(keys::kAskNotSure, "ask about a guess no surer than the threshold");
  std::fprintf(out, "%-26s %-5" PRId64 " %s\n", keys::kAskNotSureValue, integer(keys::kAskNotSureValue),
               localizedText("the threshold, in percent").c_str());
  flagLine(keys::kOpenInHSM, "hand new databases to HotSync Manager");
  flagLine(keys::kCompress, "compress the records of databases written");
  flagLine(keys::kCompressSmallest, "compress them into the fewest bytes the format allows (slower)");
  flagLine(keys::kAutoQuit, "quit after converting the files the desktop program was opened with");
  // An unset or empty pattern is shown as "-".
  const std::string pattern = p.defaults().stringForKey(keys::kBookmarkPattern).value_or("");
  std::fprintf(out, "%-26s %-5s %s\n", keys::kBookmarkPattern, pattern.empty() ? "-" : pattern.c_str(),
               localizedText("lines of text files that become bookmarks (a regular expression)").c_str());
  p.prefsWin->close();
}

void TerminalFront::printEncodingMenus(FILE* out) {
  // The encodings files are written in, as the preferences window offers them.
  const auto fillFor = [](vlx::Menu& menu, const char* key) {
    const std::optional<EncodingChoices> choices = encodingChoicesForKey(key);
    // Both keys used here are expected to have choices, since the optional is dereferenced
    // unchecked.
    NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, choices->platform, choices->includeASCII);
  };
  vlx::Menu computer;
  fillFor(computer, keys::kTargetTextEncoding);
  std::fprintf(out, "%s\n\n", localizedText("Text files (the computer):").c_str());
  // A marked tag of -1 leaves no item starred as current.
  printMenu(out, computer, -1);
  vlx::Menu handheld;
  fillFor(handheld, keys::kTargetVellixEncoding);
  std::fprintf(out, "\n%s\n\n", localizedText("Vellix databases (the handheld):").c_str());
  printMenu(out, handheld, -1);
}

void TerminalFront::printEncodingNames(FILE* out, VLXPlatform platform) {
  // The encodings files of that side are written in, as the preferences
  // window offers them; a source may name any of these too.
  const std::optional<EncodingChoices> choices =
      encodingChoicesForKey(platform == VLXPlatformPalm ? keys::kTargetVellixEncoding : keys::kTargetTextEncoding);
  vlx::Menu menu;
  NSMenuVLXEncAdditions::addVLXEncItemsForPlatform(menu, choices->platform, choices->includeASCII);
  for (const vlx::MenuItem& item : menu.items())
    if (!item.separator) std::fprintf(out, "%s\n", VLXEncShortNameCString(item.tag));
}

void TerminalFront::printFileExtensions(FILE* out) {
  // Databases and text files, then the documents the document reader opens.
  for (const char* extension : {"pdb", "txt", "text"}) std::fprintf(out, "%s\n", extension);
  // After the fixed database and text extensions come the document reader's own, converted to
  // UTF-8.
  for (const std::u16string& extension : vlx::documentReaderExtensions())
    std::fprintf(out, "%s\n", utf16ToUtf8(extension).c_str());
}

int TerminalFront::setPreference(const std::string& key, const std::string& value, std::string& error) {
  Prefs& p = ui_.prefs;
  // A setting that cannot be stored is this setting's error, told once on
  // its line rather than as an alert of its own.
  std::optional<std::string> notStored;
  // Only the first failure is kept. The handler replaces an alert, so the reason lands on this
  // setting's line.
  p.storeFailureHandler = [&notStored](const std::u16string& title, const std::u16string& message) {
    if (!notStored) notStored = utf16ToUtf8(title + u" " + message);
  };
  p.showWin(nullptr);
  const auto flag = [&](vlx::CheckBox* box) -> int {
    // Only these words are accepted; any other value reports error 2 without touching the box.
    if (value == "yes" || value == "1" || value == "true" || value == "on") box->setState(true);
    else if (value == "no" || value == "0" || value == "false" || value == "off") box->setState(false);
    else return error = localizedText("'%s' is not yes or no", {value}), 2;
    box->sendAction();
    return 0;
  };
  const auto menu = [&](vlx::PopUpControl* button, std::optional<int> tag) -> int {
    // A value that yields no tag gives -1, so it falls into the same error as an unknown or
    // unselectable tag.
    const int index = tag ? NSPopupButtonVellixEnc::indexOfItemWithTag(*button, *tag) : -1;
    if (index < 0 || !button->menu().isItemSelectable(index))
      return error = localizedText("'%s' is not a value of %s (see --list-encodings and --help)", {value, key}), 2;
    button->selectItemAtIndex(index);
    button->sendAction();
    return 0;
  };
  // The parsed long is narrowed to int before it is looked up as a tag.
  const auto number = [&]() -> std::optional<int> {
    const std::optional<long> n = parseInteger(value);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
  };
  int status;
  if (key == keys::kSourceTextEncoding) status = menu(p.sourceEncodingTMenu, parseEncoding(value, true));
  else if (key == keys::kSourceVellixEncoding) status = menu(p.sourceEncodingPMenu, parseEncoding(value, true));
  else if (key == keys::kTargetTextEncoding) status = menu(p.targetEncodingTMenu, parseEncoding(value, false));
  else if (key == keys::kTargetVellixEncoding)
    status = menu(p.targetEncodingPMenu, value == "zentra" ? std::optional<int>(0) : parseEncoding(value, true));
  else if (key == keys::kLanguageGroup) status = menu(p.langGroupMenu, number());
  else if (key == keys::kTargetFormat) status = menu(p.targetFormatMenu, parseTargetFormat(value));
  else if (key == keys::kAskNotSure) status = flag(p.askButton);
  else if (key == keys::kOpenInHSM) status = flag(p.openInHSMButton);
  else if (key == keys::kCompress) status = flag(p.compressButton);
  else if (key == keys::kCompressSmallest) status = flag(p.compressSmallestButton);
  else if (key == keys::kAutoQuit) status = flag(p.autoQuitButton);
  else if (key == keys::kBookmarkPattern) {
    if (!validBookmarkPattern(value)) {
      error = localizedText("'%s' is not a regular expression", {value});
      status = 2;
    } else {
      p.bookmarkPatternField->setStringValue(utf8ToUtf16(value));
      p.bookmarkPatternField->sendAction();
      status = 0;
    }
  } else if (key == keys::kAskNotSureValue) {
    // The text goes in unchecked; if the combo's action refuses it, the revert check below turns
    // the result into 1.
    p.askCombo->setStringValue(utf8ToUtf16(value));
    p.askCombo->sendAction();
    status = 0;
  } else if (key == keys::kSourceTextGenericEncoding) {
    // The button is enabled only while the generic group is selected, so otherwise the setting is
    // refused with 1.
    if (!p.chooseSourceEncGenTButton->isEnabled()) {
      error = localizedText("the generic text encoding is used only with the generic language group (LanguageGroup=0)");
      status = 1;
    } else {
      std::optional<int> tag = parseEncoding(value, false);
      const int index = tag ? NSPopupButtonVellixEnc::indexOfItemWithTag(*p.sourceEncodingGenTMenu, *tag) : -1;
      if (index < 0) {
        error = localizedText("'%s' is not a text encoding (see --list-encodings)", {value});
        status = 2;
      } else {
        p.sourceEncodingGenTMenu->selectItemAtIndex(index);
        // Saved by calling the save method directly with its button as sender, instead of sending
        // that button's action.
        p.saveSourceEncGenT(p.saveSourceEncGenTButton);
        status = 0;
      }
    }
  } else {
    error = localizedText("unknown setting '%s' (see --preferences)", {key});
    status = 2;
  }
  // Cleared before returning because the handler captures the local `notStored` by reference.
  p.storeFailureHandler = nullptr;
  // A store failure wins over any earlier status, giving 1 with the failure's text.
  if (notStored) {
    error = *notStored;
    status = 1;
  }
  // A refused change leaves the stored value as it was.
  if (status == 0 && !p.revertButton->isEnabled()) status = 1;
  // Closed on every path, so the next call opens the window afresh.
  p.prefsWin->close();
  return status;
}
