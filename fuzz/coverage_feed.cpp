// Linked into the copies of the programs that the whole-process fuzz targets
// run. Every edge the program passes adds 1 to its counter in a file of
// kProgramCounters bytes that the fuzz target shares with the program
// (named by FUZZ_COVERAGE_FILE); the target hands the counters to libFuzzer
// after the run, so that inputs which take the program somewhere new are kept.
// The counts go straight into the shared mapping, so they survive the
// program's _Exit on a fatal error and a crash alike.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "coverage_feed.h"

namespace {

std::uint8_t own_counters[fuzz_support::kProgramCounters];
std::uint8_t* counters = own_counters;  // until the shared file is mapped
std::uint32_t next_guard = 0;

void map_shared_counters() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const char* path = std::getenv("FUZZ_COVERAGE_FILE");
  if (path == nullptr) return;
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  void* shared = ::mmap(nullptr, fuzz_support::kProgramCounters, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ::close(fd);
  if (shared != MAP_FAILED) counters = static_cast<std::uint8_t*>(shared);
}

}  // namespace

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc_guard_init(
    std::uint32_t* start, std::uint32_t* stop) {
  map_shared_counters();
  if (start == stop || *start != 0) return;
  // Counter 0 is never used: a guard of 0 means "not numbered yet".
  for (std::uint32_t* guard = start; guard < stop; ++guard) {
    *guard = next_guard++ % (fuzz_support::kProgramCounters - 1) + 1;
  }
}

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __sanitizer_cov_trace_pc_guard(
    std::uint32_t* guard) {
  std::uint8_t& counter = counters[*guard];
  if (counter != 0xFF) ++counter;
}
