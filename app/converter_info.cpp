// Converter: the file information panel.
#include <cstring>

#include "app/converter.h"
#include "app/dialogs.h"
#include "app/info_panel.h"
#include "app/output_name.h"
#include "encodings/enc_menu_additions.h"
#include "platform/charset.h"
#include "engine/bookmarks.h"
#include "engine/doc_format.h"
#include "engine/errors.h"
#include "engine/sampling.h"
#include "engine/source_sample.h"
#include "platform/localization.h"
#include "platform/path_utils.h"
#include "prefs/prefs.h"
#include "toolkit/file_name_text.h"
#include "toolkit/popup_tag_additions.h"

namespace {

// Kilobytes rounded half up.
unsigned long kilobytes(uint64_t bytes) {
  // Whole kilobytes, plus one when the remainder is at least 512 bytes: 1536 bytes gives 1 + 1 = 2
  // KB, while 1535 bytes (remainder 511) gives 1 KB.
  return static_cast<unsigned long>((bytes >> 10) + ((bytes & 1023) >= 512 ? 1 : 0));
}

std::u16string numberText(uint64_t n) { return vlx::utf8ToUtf16(std::to_string(n)); }

}  // namespace

// Only the first chosen file is shown; a cancelled or empty choice leaves the panel as it is.
void Converter::getInfo(vlx::Control*) {
  std::optional<std::vector<std::string>> chosen = environment_.openPanel->runModal(false);
  if (chosen && !chosen->empty()) getInfoForFile(chosen->front());
}

// The menu is emptied and rebuilt for the target's platform (Palm for databases, computer
// otherwise), so its selection is lost and every caller selects an item afterwards.
void Converter::fillTargetEncMenu(VLXType type1) {
  targetEncMenu->removeAllItems();
  NSPopUpButtonVLXEncAdditions::addVLXEncItemsForPlatform(
      *targetEncMenu, type1 == VLXTypeDatabase ? VLXPlatformPalm : VLXPlatformComputer, true);
}

// The preference rule is resolved without asking: 1024 swaps the type, and 1025, 1026 and 1027
// keep a database a database and make anything else text. For example, a text file under rule 1024
// gets database as its target.
bool Converter::getInfoForFile(const std::string& filename) {
  VLXType type0 = VLXTypeOfFile(filename);
  if (type0 == VLXTypeUnsupported) {
    if (!openUnsupported(filename)) return false;
    type0 = VLXTypeText;
  }
  int type1 = prefs->targetType();
  if (type1 == 1024)
    type1 = type0 == VLXTypeDatabase ? VLXTypeText : VLXTypeDatabase;
  else if (type1 == 1025 || type1 == 1026 || type1 == 1027)
    type1 = type0 == VLXTypeDatabase ? VLXTypeDatabase : VLXTypeText;
  VLXEnc enc1 = prefs->targetEncForType(type1);
  // With no target encoding, the menu falls back to encoding 16 and the error is still reported,
  // but the panel is shown anyway.
  if (enc1 == 0) {
    enc1 = 16;
    prefs->zentraErr();
  }
  NSPopupButtonVellixEnc::selectItemWithTag(*targetFmtMenu, type1);
  fillTargetEncMenu(type1);
  NSPopupButtonVellixEnc::selectItemWithTag(*targetEncMenu, enc1);

  const std::u16string displayName = environment_.workspace->displayNameAtPath(filename);
  infoWin->panel->setTitle(displayName);
  infoNameText->setStringValue(displayName);
  infoWhereText->setStringValue(folderLine(filename));

  // The size of a folder is taken from the TXT.rtf file inside it.
  uint64_t filesize = environment_.workspace->fileSize(vlx::isDirectory(filename) ? filename + "/TXT.rtf" : filename);
  SourceSample sample;
  FILE* doc = nullptr;
  int err = 0;
  // Only databases and text files are opened and sampled. A failure is alerted at once, and the
  // function returns false further down, after the guesser is rebuilt and the file is closed.
  if (type0 == VLXTypeDatabase || type0 == VLXTypeText) {
    doc = docOpenR(filename.c_str());
    if (!doc)
      err = VLXErrOpen;
    else if (type0 == VLXTypeDatabase && (err = docHeaders(doc, &sample.dbHeader, &sample.docHeader)) != 0)
      ;
    else
      err = readSample(doc, type0, sample);
    if (err != 0) {
      vlx::AlertFileScope about(filename);
      VLXErrRunAlertPanel(err);
    }
  }
  guesser = EncGuesser::initWithLangGroup(prefs->langGroup(),
                                          type0 == VLXTypeDatabase ? VLXPlatformPalm : VLXPlatformComputer);
  if (err != 0) {
    docClose(doc);
    return false;
  }

  // For a database the text size comes from its header. For a text file it is the file size,
  // halved when the guess is UTF-16 because each character takes two bytes there: a 1000-byte file
  // counts as 500.
  uint64_t textsize = type0 == VLXTypeDatabase ? sample.docHeader.length : filesize;
  VLXEnc enc0 = VLXEncFiltered;
  int32_t probIndex = 0;
  if (type0 == VLXTypeDatabase) {
    infoIcon->setImageNamed("pdb_doc");
    enc0 = docGuessEncoding(guesser.get(), sample.docSampleBuffer, sample.docSampleLength, &sample.docHeader,
                            sample.charsReadForSample, filesize, &probIndex);
  } else if (type0 == VLXTypeText) {
    infoIcon->setImageNamed("txt");
    enc0 = docGuessEncoding(guesser.get(), sample.docSampleBuffer, sample.docSampleLength, nullptr, 0, filesize,
                            &probIndex);
    if (enc0 == VLXEncUTF16) textsize >>= 1;
  } else {
    infoIcon->setImageNamed("txt");
  }

  // The certainty in percent is appended only when an encoding was guessed for a database or text
  // file.
  if (type0 != VLXTypeOtherText && enc0 > 0)
    infoEncText->setStringValue(VLXEncName(enc0) + u" (" + numberText(static_cast<uint64_t>(probIndex)) + u"%)");
  else
    infoEncText->setStringValue(VLXEncName(enc0));

  std::u16string sizeLine = infoSizeLine(type0, sample.docHeader.version, filesize, textsize);
  // A database's bookmarks, their names in its guessed encoding. Records
  // after the text that are not bookmarks are not counted.
  infoBookmarks.clear();
  std::vector<StoredBookmark> stored;
  if (type0 == VLXTypeDatabase && docBookmarks(doc, &sample.dbHeader, &sample.docHeader, &stored) == 0) {
    const auto decode = [](VLXEnc enc, const std::string& bytes) {
      return vlx::decodeBytes(VLXEncToNSStringEncoding(enc), reinterpret_cast<const uint8_t*>(bytes.data()),
                              bytes.size());
    };
    // Without a guess: UTF-8 when every name is UTF-8, else Western.
    VLXEnc nameEnc = enc0 > 0 && enc0 != VLXEncFiltered ? enc0 : VLXEncUTF8;
    if (nameEnc == VLXEncUTF8)
      for (const StoredBookmark& mark : stored)
        if (!decode(VLXEncUTF8, mark.name)) nameEnc = 10;
    // Each name is decoded in the single encoding chosen above; a name that still fails shows as
    // "?".
    for (const StoredBookmark& mark : stored)
      infoBookmarks.emplace_back(mark.offset, decode(nameEnc, mark.name).value_or(u"?"));
  }
  // The bookmark count is appended only when there is at least one bookmark.
  if (!infoBookmarks.empty())
    sizeLine += vlx::formatMessage(vlx::localizedString(", bookmarks: %lu"), {},
                                   {static_cast<long long>(infoBookmarks.size())});
  infoSizeText->setStringValue(sizeLine);

  // The shown file and its type are recorded only on success; convert reads them later, and
  // windowWillClose clears them.
  infoWin->panel->makeKeyAndOrderFront();
  infoWinFile = std::make_unique<std::string>(filename);
  infoWinType = type0;
  docClose(doc);
  return true;
}

// The textsize test also keeps the ratio below from dividing by zero.
std::u16string Converter::infoSizeLine(VLXType type0, uint16_t version, uint64_t filesize, uint64_t textsize) {
  if (type0 == VLXTypeOtherText) return numberText(kilobytes(filesize)) + u" KB";
  if (type0 == VLXTypeText || version == 1 || textsize == 0) {
    // A compressed database announcing no text has no ratio to show.
    return vlx::formatMessage(vlx::localizedString("%lu KB (%lu KB of text, no compression)"), {},
                              {static_cast<long long>(kilobytes(filesize)),
                               static_cast<long long>(kilobytes(textsize))});
  }
  // The ratio is the file size as a percentage of the text size: a 51200-byte file holding 204800
  // bytes of text shows 50 KB, 200 KB and 25%.
  return vlx::formatMessage(vlx::localizedString("%lu KB (%lu KB of text, %lu%% compression)"), {},
                            {static_cast<long long>(kilobytes(filesize)),
                             static_cast<long long>(kilobytes(textsize)),
                             static_cast<long long>(filesize * 100 / textsize)});
}

// Either way the last component, the file itself, is dropped. In the fallback, empty components
// between slashes are skipped: "/Users/me/a.txt" gives "Users:me:", and "/a.txt" leaves no parts
// and gives ":".
std::u16string Converter::folderLine(const std::string& filename) {
  std::vector<std::u16string> parts;
  if (std::optional<std::vector<std::u16string>> shown = environment_.workspace->componentsToDisplayForPath(filename)) {
    parts = std::move(*shown);
    if (!parts.empty()) parts.pop_back();
  } else {
    // Plain components without the root and without the last one.
    size_t start = 0;
    while (start < filename.size()) {
      size_t slash = filename.find('/', start);
      if (slash == std::string::npos) slash = filename.size();
      if (slash > start) parts.push_back(vlx::fileNameText(filename.substr(start, slash - start)));
      start = slash + 1;
    }
    if (!parts.empty()) parts.pop_back();
  }
  std::u16string line;
  for (const std::u16string& part : parts) line += part + u":";
  return line.empty() ? u":" : line;
}

// The encoding is read before the menu is rebuilt, because rebuilding clears it. It is kept when
// the new menu still offers it as selectable; otherwise the preference for the new type is
// selected.
void Converter::setTargetFmt(vlx::PopUpButton* sender) {
  const VLXType type = NSPopupButtonVellixEnc::tagOfSelectedItem(*sender);
  const VLXEnc enc = NSPopupButtonVellixEnc::tagOfSelectedItem(*targetEncMenu);
  fillTargetEncMenu(type);
  const int index = NSPopupButtonVellixEnc::indexOfItemWithTag(*targetEncMenu, enc);
  if (index >= 0 && targetEncMenu->menu().isItemSelectable(index))
    targetEncMenu->selectItemAtIndex(index);
  else
    NSPopupButtonVellixEnc::selectItemWithTag(*targetEncMenu, prefs->targetEncForType(type));
}

void Converter::setTargetEnc(vlx::PopUpButton*) {}

// Nothing happens until a file is shown. The target comes from the panel's two menus rather than
// from the preference rule.
void Converter::convert(vlx::Control*) {
  if (!infoWinFile) return;
  const VLXEnc enc1 = NSPopupButtonVellixEnc::tagOfSelectedItem(*targetEncMenu);
  const VLXType type1 = NSPopupButtonVellixEnc::tagOfSelectedItem(*targetFmtMenu);
  const std::string source = *infoWinFile;
  char filename0[kPathBufferSize];
  if (sourcePath(source, filename0)) convertToTarget(filename0, infoWinType, type1, enc1, source);
  // The conversion window and the alerts took the keyboard; it comes back to
  // the panel, where the user was working.
  if (infoWin->panel->isVisible()) infoWin->panel->makeKeyAndOrderFront();
}

// Clearing the file makes a later convert call do nothing until another file is shown.
void Converter::windowWillClose() { infoWinFile.reset(); }
