// What every program does first: follow the user's locale and open the
// message catalogue, installed where the build put it (vellix_config.h).
#pragma once

#include <libintl.h>

#include <clocale>

#include "vellix_config.h"

// Follows the user's locale and makes "vellix" the program's text domain.
inline void openMessageCatalogue() {
  std::setlocale(LC_ALL, "");
  bindtextdomain("vellix", VELLIX_LOCALEDIR);
  bind_textdomain_codeset("vellix", "UTF-8");
  textdomain("vellix");
}
