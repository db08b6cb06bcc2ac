// Stands in for vellix-service in the launch tests: appends its argument
// vector (one line, arguments separated by a tab) to the file named by
// VELLIX_STUB_RECORD, and with exactly "-u" first registers the services as
// the real program does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "service/registration.h"

int main(int argc, char** argv) {
  int status = 0;
  if (argc == 2 && std::string(argv[1]) == "-u") status = vlx::updateDynamicServices(argv[0]);
  const char* record = std::getenv("VELLIX_STUB_RECORD");
  if (!record) return 1;
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? "\t" : "") + std::string(argv[i]);
  if (FILE* f = std::fopen(record, "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
  return status;
}
