// vellix against the library: a 10 MB English text converted to a compressed
// database by the terminal program (a whole run: start, settings, conversion,
// safe replacement) and by txtDocConvert alone, both in a process of their
// own (this program started again with --library-run), and the library in a
// warm process for reference. Best of five each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "tests/support/spawn_program.h"
#include "tests/support/prose.h"


namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Elapsed wall time in seconds on the steady clock, kept as a double so that runs far shorter than
// a second keep their fraction.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One library conversion of `text` into `db`, the whole of a process's work.
int libraryRun(const char* text, const char* db) {
  // The table is built inside the child here, so its cost counts toward the process-of-its-own
  // figure, while main's warm loop builds it once before any timing starts.
  auto table = ConversionTable::conversionTableWithEncodingsSource(10, 10);
  FILE* in = docOpenR(text);
  FILE* out = docOpenW(db);
  // Any missing table or file ends the child with status 1, which runProgram reports as a failed
  // run.
  if (!table || !in || !out) return 1;
  const int rc = txtDocConvert(in, nullptr, "book", out, 1, table.get(), true, nullptr, nullptr);
  docClose(in);
  // The child succeeds only when both the conversion and the closing of the output succeed.
  return docClose(out) == 0 && rc == 0 ? 0 : 1;
}

bool runProgram(const std::string& program, const std::vector<std::string>& args) {
  const pid_t pid = vlx::testing::spawnProgram(program, args);
  if (pid < 0) return false;
  int status = 0;
  // Blocks until that one child ends; its status alone decides the result.
  waitpid(pid, &status, 0);
  // A child killed by a signal, or exiting with any non-zero status, counts as a failure, and main
  // then stops the whole benchmark with status 1.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Re-entry path: started with exactly "--library-run text db", this binary converts once and
  // exits, so none of main's setup runs in the child.
  if (argc == 4 && std::string(argv[1]) == "--library-run") return libraryRun(argv[2], argv[3]);
  // The path of this very executable, read through Linux's /proc/self/exe, so that the binary can
  // start itself again for the process-of-its-own runs.
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string program = argc > 1 ? argv[1] : VELLIX_PROGRAM;
  const fs::path dir = fs::temp_directory_path() / ("vellix-cli-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "settings");
  // The terminal program reads its settings from an empty folder inside the temporary directory,
  // so the user's own settings cannot change its runs; spawned children inherit this variable.
  setenv("XDG_CONFIG_HOME", (dir / "settings").c_str(), 1);
  const fs::path text = dir / "book.txt";
  std::string prose = vlx::test::englishProse(10 << 20);
  // 10 << 20 is 10,485,760 bytes; resize trims or pads the prose to exactly that size, so mb below
  // is 10.0.
  prose.resize(10 << 20);
  std::ofstream(text, std::ios::binary).write(prose.data(), static_cast<std::streamsize>(prose.size()));
  const double mb = prose.size() / (1024.0 * 1024.0);

  // Starting from 1e9 seconds makes the first run always the minimum.
  double library = 1e9;
  auto table = ConversionTable::conversionTableWithEncodingsSource(10, 10);
  for (int i = 0; i < 5; ++i) {
    FILE* in = docOpenR(text.c_str());
    FILE* out = docOpenW((dir / "library.pdb").c_str());
    // Timing starts after both files are open and includes closing the output, so writing out the
    // database counts but opening the files does not.
    const auto start = Clock::now();
    const int rc = txtDocConvert(in, nullptr, "book", out, 1, table.get(), true, nullptr, nullptr);
    docClose(out);
    library = std::min(library, secondsSince(start));
    docClose(in);
    if (rc != 0) return 1;
  }

  double libraryProcess = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    // Each child rewrites the same library.pdb the warm loop wrote, so the size check below
    // compares with the last child's output.
    if (!runProgram(self, {"--library-run", text.string(), (dir / "library.pdb").string()})) return 1;
    libraryProcess = std::min(libraryProcess, secondsSince(start));
  }

  double cli = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    if (!runProgram(program, {"--yes", "--replace", "--format", "pdb", "--compress", "--source-txt-encoding", "Win-W",
                             "--pdb-encoding", "Win-W", text.string()}))
      return 1;
    // Each time covers the terminal program's whole process, from spawn to exit.
    cli = std::min(cli, secondsSince(start));
  }
  // Only the sizes are compared, not the contents. The terminal program's output is looked for as
  // "book (Win-W).pdb" beside the text; std::filesystem::file_size throws if it is absent.
  const bool same = fs::file_size(dir / "book (Win-W).pdb") == fs::file_size(dir / "library.pdb");
  // The ratio divides by the process-of-its-own figure, not the warm one, so both sides include
  // process start-up.
  std::printf("10 MB text -> compressed database\n"
              "  library, warm process:       %.3f s (%.1f MB/s)\n"
              "  library, process of its own: %.3f s (%.1f MB/s)\n"
              "  vellix:                      %.3f s (%.1f MB/s)  vellix/library %.2f%s\n",
              library, mb / library, libraryProcess, mb / libraryProcess, cli, mb / cli, cli / libraryProcess,
              same ? "" : "  (outputs differ in size)");
  fs::remove_all(dir);
  return 0;
}
