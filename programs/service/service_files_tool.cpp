// Build-time tool: writes the files that offer the service program
// system-wide (for the installed executable given), so that the installed
// files and the per-user registration come from the same code; their texts in
// every language of the catalogues in LOCALE_FOLDER (the build's).
//
//   vellix-service-files EXECUTABLE OUTPUT_FOLDER [LOCALE_FOLDER]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "service/registration.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s EXECUTABLE OUTPUT_FOLDER [LOCALE_FOLDER]\n", argv[0]);
    return 2;
  }
  for (const vlx::ServiceFile& file : vlx::serviceFiles(argv[1], false, argc == 4 ? argv[3] : "")) {
    const std::filesystem::path path = std::filesystem::path(argv[2]) / file.relativePath;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file.contents;
    out.close();
    if (ec || !out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
