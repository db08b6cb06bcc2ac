// Dialogs: the modal question that lets the user confirm or correct a guessed
// source encoding before a conversion.
#pragma once

#include <optional>
#include <string>

#include "app/text_preview.h"
#include "encodings/registry.h"
#include "engine/file_type.h"
#include "toolkit/widgets.h"

class Dialogs {
 public:
  explicit Dialogs(vlx::Application& application) : app_(application) {}

  // Outlets, set by whoever builds the interface.
  vlx::Window* askEncWin = nullptr;
  vlx::PopUpControl* askEncWinEncMenu = nullptr;  // sends askEncWinSetEnc
  vlx::TextField* askEncWinMsgField = nullptr;    // its text is the message format
  // The start of the text, decoded in the encoding the question would answer
  // with (the pop-up's selection once the user picks one); redrawn whenever
  // the selection changes. A front end may leave it out.
  vlx::TextField* askEncWinPreviewField = nullptr;

  VLXEnc askEncEncoding = 0;
  // The message format (encoding name, path, sureness), taken from the message
  // field the first time the question is asked.
  std::optional<std::u16string> dlogMessageFormat;
  VLXType curType = 0;
  // The file being asked about, as the converter named it.
  std::string curFile;
  // The start of its text as stored, read once for each question; nothing
  // when the file cannot be read.
  std::optional<vlx::TextStart> askEncTextStart;

  // Asks for the encoding of `filename` (of type `type`), proposing `enc` with
  // the guesser's sureness `probIndex`. Returns the chosen encoding, or 0 when
  // the user stops the conversion.
  VLXEnc askForEncodingOfFile(const std::string& filename, VLXType type, VLXEnc enc, int32_t probIndex);
  void askEncWinGo(vlx::Control* sender);
  void askEncWinStop(vlx::Control* sender);
  void askEncWinSetEnc(vlx::PopUpButton* sender);

  // The start of the text decoded in `enc`; empty when it cannot be read.
  std::u16string previewInEncoding(VLXEnc enc) const;

 private:
  void showPreview();

  vlx::Application& app_;
};

namespace vlx {
// Fills a format with "%@" (strings, in order) and "%i" (integers, in order)
// arguments; "%%" is a percent sign. Other directives are copied as they are.
std::u16string formatMessage(const std::u16string& format, const std::vector<std::u16string>& strings,
                             const std::vector<long long>& numbers = {});
}  // namespace vlx
