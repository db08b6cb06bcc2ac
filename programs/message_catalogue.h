// What every program does first: follow the user's locale and open the
// message catalogue: installed where the build put it (vellix_config.h), or,
// for a program started from the build folder, the build's own catalogues.
#pragma once

#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "vellix_config.h"

// The folder of the program's message catalogues. A program run from the
// folder the build wrote it to reads the catalogues the build compiled beside
// it (they hold the texts of this very program, which an older installed
// catalogue may lack); anywhere else, an installed program reads the installed
// ones and never a build folder's.
inline std::string messageCatalogueFolder() {
#if defined(VELLIX_BUILD_PROGRAM_DIR) && defined(VELLIX_BUILD_LOCALEDIR)
  std::error_code selfError, buildError;
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", selfError);
  const std::filesystem::path buildFolder = std::filesystem::canonical(VELLIX_BUILD_PROGRAM_DIR, buildError);
  if (!selfError && !buildError && self.parent_path() == buildFolder) return VELLIX_BUILD_LOCALEDIR;
#endif
  return VELLIX_LOCALEDIR;
}

// Follows the user's locale and makes "vellix" the program's text domain.
inline void openMessageCatalogue() {
  std::setlocale(LC_ALL, "");
  bindtextdomain("vellix", messageCatalogueFolder().c_str());
  bind_textdomain_codeset("vellix", "UTF-8");
  textdomain("vellix");
}
