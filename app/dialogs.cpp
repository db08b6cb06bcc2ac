/*
 * Runs the modal question about a file's source encoding. askForEncodingOfFile fills the pop-up,
 * message, title and preview, then blocks in the application's modal loop. askEncEncoding is the
 * shared state: it starts as the proposed encoding, askEncWinSetEnc replaces it with the pop-up's
 * tag and redraws the preview, and askEncWinGo returns it as the modal result, while askEncWinStop
 * returns 0.
 */
#include "app/dialogs.h"

#include "encodings/enc_menu_additions.h"
#include "platform/localization.h"
#include "platform/path_utils.h"
#include "toolkit/file_name_text.h"
#include "toolkit/popup_tag_additions.h"

namespace vlx {

// Walks the format once and takes strings and numbers in order; a directive whose list is used up
// adds nothing. For example, "%@ at %li%%" with {"a"} and {5} gives "a at 5%".
std::u16string formatMessage(const std::u16string& format, const std::vector<std::u16string>& strings,
                             const std::vector<long long>& numbers) {
  std::u16string out;
  size_t nextString = 0;
  size_t nextNumber = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    // Skip an optional length modifier such as "l" or "lu".
    size_t j = i + 1;
    while (j < format.size() && format[j] == u'l') ++j;
    // A format ending in "%l" gets '\0' here, so the else branch copies "%l" unchanged.
    const char16_t directive = j < format.size() ? format[j] : u'\0';
    if (directive == u'%') {
      out += u'%';
    } else if (directive == u'@') {
      if (nextString < strings.size()) out += strings[nextString++];
    } else if (directive == u'i' || directive == u'd' || directive == u'u') {
      if (nextNumber < numbers.size()) out += utf8ToUtf16(std::to_string(numbers[nextNumber++]));
    } else {
      out += format.substr(i, j - i + 1);
    }
    i = j;
  }
  return out;
}

}  // namespace vlx

VLXEnc Dialogs::askForEncodingOfFile(const std::string& filename, VLXType type, VLXEnc enc,
                                     int32_t probIndex) {
  askEncWinEncMenu->removeAllItems();
  NSPopUpButtonVLXEncAdditions::addVLXEncItemsForPlatform(
      *askEncWinEncMenu, type == VLXTypeDatabase ? VLXPlatformPalm : VLXPlatformComputer, false);
  curType = type;
  curFile = filename;
  // The field's text is the template only on the first call, because later calls overwrite it, so
  // the format is saved first.
  if (!dlogMessageFormat) dlogMessageFormat = askEncWinMsgField->stringValue();
  askEncEncoding = enc != 0 ? enc : 17;
  // A sureness of 0 leaves the message empty; otherwise the encoding name, the file name and the
  // sureness fill %@, %@ and %i.
  if (probIndex != 0)
    askEncWinMsgField->setStringValue(
        vlx::formatMessage(*dlogMessageFormat, {VLXEncName(enc), vlx::fileNameText(filename)}, {probIndex}));
  else
    askEncWinMsgField->setStringValue(u"");
  NSPopupButtonVellixEnc::selectItemWithTag(*askEncWinEncMenu, enc);
  // The window names the file even when the message is empty.
  askEncWin->setTitle(vlx::formatMessage(vlx::localizedString("Source Encoding of %@"),
                                         {vlx::fileNameText(vlx::lastPathComponent(filename))}));
  // This must come before showPreview, which decodes this text.
  askEncTextStart = vlx::readTextStart(filename, type);
  showPreview();
  askEncWin->center();
  return app_.runModalForWindow(*askEncWin);
}

void Dialogs::askEncWinGo(vlx::Control*) {
  askEncWin->close();
  app_.stopModalWithCode(askEncEncoding);
}

void Dialogs::askEncWinStop(vlx::Control*) {
  askEncWin->close();
  app_.stopModalWithCode(0);
}

void Dialogs::askEncWinSetEnc(vlx::PopUpButton* sender) {
  askEncEncoding = NSPopupButtonVellixEnc::tagOfSelectedItem(*sender);
  showPreview();
}

std::u16string Dialogs::previewInEncoding(VLXEnc enc) const {
  return askEncTextStart ? vlx::previewText(*askEncTextStart, enc) : std::u16string();
}

// The preview follows the encoding the question answers with: the proposed
// one until the user picks another.
void Dialogs::showPreview() {
  if (askEncWinPreviewField) askEncWinPreviewField->setStringValue(previewInEncoding(askEncEncoding));
}
