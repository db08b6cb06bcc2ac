// Where the programs find their message catalogues, and their version; both
// set by the build.
#pragma once

#include <libintl.h>

#include <clocale>

#ifndef VELLIX_LOCALEDIR
#define VELLIX_LOCALEDIR "/usr/local/share/locale"
#endif
#ifndef VELLIX_VERSION
#define VELLIX_VERSION "0"
#endif

// Follows the user's locale and opens the programs' message catalogue.
inline void openMessageCatalogue() {
  std::setlocale(LC_ALL, "");
  bindtextdomain("vellix", VELLIX_LOCALEDIR);
  bind_textdomain_codeset("vellix", "UTF-8");
  textdomain("vellix");
}
