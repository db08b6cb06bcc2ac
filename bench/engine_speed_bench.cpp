// End-to-end speed and memory of the conversions on 10 MB of English prose,
// through the library's public interface only, so that the same program can
// be built against an older version of the library (see compare_baseline.sh).
//
// Prints one line per figure: "<name> <value> <unit>".
//   db_to_text_MBps       compressed database to text, same encoding
//   db_to_text_cpu_MBps   the same by processor time
//   text_to_db_1core_MBps text to compressed database, the process on one CPU
//   text_to_db_1core_cpu_MBps the same by processor time
//   text_to_db_all_MBps   the same on every CPU the process may use
//   cpus                  how many that is
//   unicode_to_db_peak_x  peak memory of UTF-8 text to database, in text sizes
//                         (the process's resident memory, fixed costs included)
//   unicode_to_text_peak_x peak memory of database to UTF-8 text, likewise
//   unicode_to_db_heap_x  peak of the bytes allocated meanwhile, in text sizes
//   unicode_to_text_heap_x likewise
#include <malloc.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "encodings/conversion_table.h"
#include "engine/conversion.h"
#include "engine/doc_format.h"
#include "tests/support/processors.h"
#include "tests/support/prose.h"

// Every allocation of the process, the library's included, is counted here
// through the C allocator's own entry points.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};

void counted(long long change) {
  long long now = heapNow.fetch_add(change) + change;
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  if (p != nullptr) counted(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  if (p != nullptr) counted(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* old, size_t size) {
  long long before = old != nullptr ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, size);
  if (p != nullptr) counted(static_cast<long long>(malloc_usable_size(p)) - before);
  else if (size == 0) counted(-before);
  return p;
}
void free(void* p) {
  if (p != nullptr) counted(-static_cast<long long>(malloc_usable_size(p)));
  __libc_free(p);
}
}

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr VLXEnc kWinWestern = 10;
constexpr size_t kTextSize = 10 << 20;

double processorSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The median of `runs` timings of `work` in seconds: wall-clock time, or with
// `processor` the processor time of the whole process, which other programs
// busy on the same machine disturb less.
double medianSeconds(int runs, const std::function<void()>& work, bool processor = false) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    double startCPU = processorSeconds();
    work();
    times.push_back(processor ? processorSeconds() - startCPU
                              : std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

int textToDb(const fs::path& text, const fs::path& db, VLXEnc source, VLXEnc target) {
  auto table = ConversionTable::conversionTableWithEncodingsSource(source, target);
  FILE* in = docOpenR(text.c_str());
  FILE* out = docOpenW(db.c_str());
  int rc = txtDocConvert(in, nullptr, "Prose", out, VLXTypeDatabase, table.get(), true, nullptr,
                         nullptr);
  docClose(out);
  docClose(in);
  return rc;
}

int dbToText(const fs::path& db, const fs::path& text, VLXEnc source, VLXEnc target) {
  auto table = ConversionTable::conversionTableWithEncodingsSource(source, target);
  FILE* in = docOpenR(db.c_str());
  FILE* out = docOpenW(text.c_str());
  DatabaseHdrType dbHeader;
  DocHeaderType docHeader;
  int rc = docHeaders(in, &dbHeader, &docHeader);
  if (rc == 0) rc = pdbDocConvert(in, &dbHeader, &docHeader, out, nullptr, VLXTypeText, table.get());
  docClose(out);
  docClose(in);
  return rc;
}

long statusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

// Peak of the bytes allocated during `work` beyond those allocated before, in
// multiples of `size`.
double heapRatio(size_t size, const std::function<void()>& work) {
  const long long before = heapNow.load();
  heapPeak.store(before);
  work();
  return static_cast<double>(heapPeak.load() - before) / static_cast<double>(size);
}

// Peak memory that `work` adds, in multiples of `size`, measured in a child
// process whose high-water mark is reset first.
double peakRatio(size_t size, const std::function<void()>& work) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";
    long before = statusKB("VmRSS:");
    work();
    long peak = statusKB("VmHWM:");
    double ratio = (peak - before) * 1024.0 / static_cast<double>(size);
    (void)!write(pipeFds[1], &ratio, sizeof ratio);
    _exit(0);
  }
  double ratio = -1;
  close(pipeFds[1]);
  if (read(pipeFds[0], &ratio, sizeof ratio) != sizeof ratio) ratio = -1;
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  return ratio;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("vellix-speed-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string prose = vlx::test::englishProse(kTextSize);
  prose.resize(kTextSize);
  const fs::path textPath = dir / "prose.txt";
  const fs::path dbPath = dir / "prose.pdb";
  const fs::path backPath = dir / "back.txt";
  std::ofstream(textPath, std::ios::binary).write(prose.data(), static_cast<std::streamsize>(prose.size()));
  const double mb = prose.size() / (1024.0 * 1024.0);
  bool ok = true;

  auto [all, one] = vlx::test::processorSets();

  sched_setaffinity(0, sizeof one, &one);
  double write1 = medianSeconds(5, [&] { ok &= textToDb(textPath, dbPath, kWinWestern, kWinWestern) == 0; });
  sched_setaffinity(0, sizeof all, &all);
  double writeAll = medianSeconds(5, [&] { ok &= textToDb(textPath, dbPath, kWinWestern, kWinWestern) == 0; });
  sched_setaffinity(0, sizeof one, &one);
  double write1CPU = medianSeconds(5, [&] { ok &= textToDb(textPath, dbPath, kWinWestern, kWinWestern) == 0; }, true);
  sched_setaffinity(0, sizeof all, &all);
  double read = medianSeconds(7, [&] { ok &= dbToText(dbPath, backPath, kWinWestern, kWinWestern) == 0; });
  double readCPU = medianSeconds(7, [&] { ok &= dbToText(dbPath, backPath, kWinWestern, kWinWestern) == 0; }, true);
  ok &= fs::file_size(backPath) == prose.size();

  double toDbPeak = peakRatio(prose.size(), [&] { textToDb(textPath, dbPath, VLXEncUTF8, kWinWestern); });
  textToDb(textPath, dbPath, kWinWestern, kWinWestern);
  double toTextPeak = peakRatio(prose.size(), [&] { dbToText(dbPath, backPath, kWinWestern, VLXEncUTF8); });
  double toTextHeap = heapRatio(prose.size(), [&] { dbToText(dbPath, backPath, kWinWestern, VLXEncUTF8); });
  double toDbHeap = heapRatio(prose.size(), [&] { textToDb(textPath, dbPath, VLXEncUTF8, kWinWestern); });

  std::printf("db_to_text_MBps %.1f\n", mb / read);
  std::printf("db_to_text_cpu_MBps %.1f\n", mb / readCPU);
  std::printf("text_to_db_1core_MBps %.1f\n", mb / write1);
  std::printf("text_to_db_1core_cpu_MBps %.1f\n", mb / write1CPU);
  std::printf("text_to_db_all_MBps %.1f\n", mb / writeAll);
  std::printf("cpus %d\n", CPU_COUNT(&all));
  std::printf("unicode_to_db_peak_x %.2f\n", toDbPeak);
  std::printf("unicode_to_text_peak_x %.2f\n", toTextPeak);
  std::printf("unicode_to_db_heap_x %.2f\n", toDbHeap);
  std::printf("unicode_to_text_heap_x %.2f\n", toTextHeap);
  fs::remove_all(dir);
  if (!ok) std::printf("FAILED\n");
  return ok ? 0 : 1;
}
