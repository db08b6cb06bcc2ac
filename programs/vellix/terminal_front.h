// The converter's interface in a terminal: the prompts that stand in for the
// encoding question, the welcome panel and the generic encoding sheet, the
// progress line, and the printed forms of the information panel, the
// preferences and the encoding menus.
#pragma once

#include <cstdio>
#include <string>

#include "app/main_interface.h"
#include "programs/vellix/terminal_backend.h"

class TerminalFront {
 public:
  TerminalFront(MainInterface& ui, vlx::TerminalBackend& terminal);

  // Prints the information panel; false when it shows no file.
  bool printInfo(FILE* out);
  void printPreferences(FILE* out);
  static void printEncodingMenus(FILE* out);
  // The short names of the encodings of one platform's menu (text files or
  // databases), one a line, for scripts and shell completion.
  static void printEncodingNames(FILE* out, VLXPlatform platform);
  // The extensions of the files vellix converts, lower case, one a line.
  static void printFileExtensions(FILE* out);
  // Changes one setting through the preferences window's controls. Returns
  // 0 when it is stored, 1 when the window refused it or it could not be
  // stored (the reason goes to `error`), 2 for an unknown key or value (the
  // message goes to `error`).
  int setPreference(const std::string& key, const std::string& value, std::string& error);

 private:
  void askEncoding();
  // Shows the start of the text being asked about, decoded in `enc`.
  void showPreview(VLXEnc enc);
  void welcome();
  void chooseGenericEncoding();
  std::u16string progressLine() const;

  MainInterface& ui_;
  vlx::TerminalBackend& terminal_;
};
