// A whole program on a fuzzed input file and fuzzed typed answers, as a user
// would run it, in a fresh folder: it ends with status 0 or 1 (1 with its one
// line on standard error), never hangs, and leaves its input file as it was.
//
// The fuzz input is split at its first NUL byte: the answers come before it,
// the contents of the input file "in.txt" after it. The program is always
// given "in" as its first answer, so that every run reads the file.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "support/program_run.h"

namespace {

[[noreturn]] void fail(const char* why, const test_support::ProgramRun& run) {
  std::fprintf(stderr, "%s (status %d)\nstdout:\n%s\nstderr:\n%s\n", why, run.exit_status,
               test_support::printable(run.out).c_str(), test_support::printable(run.err).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  std::string answers = bytes.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : bytes.substr(split + 1);
  // A typed name with a slash could reach outside the run's folder; the
  // programs take such names as typed, the fuzzer must not give them.
  for (char& c : answers) {
    if (c == '/') c = '_';
  }

  test_support::RunOptions options;
  options.files["in.txt"] = text;
  options.input = "in\n" + answers;
  options.timeout_seconds = 20;
  // Sanitizer reports must not look like the programs' own status 1.
  options.environment["ASAN_OPTIONS"] = "exitcode=86:detect_leaks=1";
  options.environment["UBSAN_OPTIONS"] = "halt_on_error=1:exitcode=87:print_stacktrace=1";
  const test_support::ProgramRun run = test_support::run_program(test_support::program_path(FUZZED_PROGRAM), options);

  if (run.timed_out) fail("the program did not end", run);
  if (run.exit_status != 0 && run.exit_status != 1) fail("unexpected exit status", run);
  if (run.exit_status == 1 && (run.err.empty() || run.err.find('\n') != run.err.size() - 1)) {
    fail("a fatal end without its one-line report", run);
  }
  if (run.exit_status == 0 && !run.err.empty()) fail("standard error written on a normal end", run);
  const auto input = run.files.find("in.txt");
  if (input == run.files.end() || input->second != text) fail("the input file was changed", run);
  return 0;
}
