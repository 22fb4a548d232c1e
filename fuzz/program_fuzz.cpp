// A whole program on a fuzzed input file and fuzzed typed answers, as a user
// would run it, in a fresh folder: it ends with status 0 or 1 (1 with its one
// line on standard error), never hangs, leaves its input file as it was, and
// leaves nothing but coded files beside it.
//
// The fuzz input is split at its first NUL byte: the answers come before it,
// the contents of the input file "in.txt" after it. The program is always
// given "in" as its first answer, so that every run reads the file.
//
// The coded files of a run are decoded again (tests/robustness/decoders.h)
// and must give back the text as the coder saw it; the answers are read as
// the program reads them, so that the target knows the names and numbers the
// program went by.
//
// The program shares its edge counters with this target through a file
// (coverage_feed.cpp); they are handed to libFuzzer as extra counters.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include <set>

#include "coverage_feed.h"
#include "robustness/decoders.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "support/program_run.h"

__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t program_counters[fuzz_support::kProgramCounters];

namespace {

struct SharedCounters {
  std::string path;
  std::uint8_t* counters = nullptr;
};

const SharedCounters& shared_counters() {
  static const SharedCounters shared = [] {
    SharedCounters made;
    char pattern[] = "/tmp/fuzz_coverage_XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0 || ::ftruncate(fd, fuzz_support::kProgramCounters) != 0) std::abort();
    void* mapped = ::mmap(nullptr, fuzz_support::kProgramCounters, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) std::abort();
    made.path = pattern;
    made.counters = static_cast<std::uint8_t*>(mapped);
    std::atexit([] { ::unlink(shared_counters().path.c_str()); });
    return made;
  }();
  return shared;
}

[[noreturn]] void fail(const char* why, const test_support::ProgramRun& run) {
  std::fprintf(stderr, "%s (status %d)\nstdout:\n%s\nstderr:\n%s\n", why, run.exit_status,
               test_support::printable(run.out).c_str(), test_support::printable(run.err).c_str());
  std::abort();
}

using runtime::ConsoleInput;
using test_support::ProgramRun;

std::string name_read(ConsoleInput& typed) {
  std::string name;
  typed.read_line(name);
  return name;
}

bool completed(const ProgramRun& run) {
  return run.exit_status == 0 && run.out.find(runtime::to_cp866("Для выхода нажмите ENTER")) != std::string::npos;
}

std::string coded_file(const ProgramRun& run, const std::string& name) {
  const auto file = run.files.find(name);
  if (file == run.files.end()) fail(("no coded file " + name).c_str(), run);
  return file->second;
}

void check_decoded(const std::string& mismatch, const ProgramRun& run) {
  if (!mismatch.empty()) fail(("the coded file does not decode: " + mismatch).c_str(), run);
}

// What the program codes, found by reading the answers as it does; every
// coded file of a run that got that far is decoded.
void check_coded_files(const std::string& program, const std::string& answers, const std::string& text,
                       const ProgramRun& run) {
  ConsoleInput typed = ConsoleInput::from_bytes(answers);
  if (program == "huffman_coder") {
    name_read(typed);  // "in"
    const std::string output = name_read(typed) + ".txt";
    if (completed(run)) check_decoded(robustness::huffman_mismatch(text, run.out, coded_file(run, output)), run);
  } else if (program == "window_coder") {
    name_read(typed);
    const std::string output = name_read(typed) + ".txt";
    const ConsoleInput::NumberReply length = typed.read_number();
    if (completed(run)) {
      check_decoded(robustness::window_mismatch(text, static_cast<int>(length.value), coded_file(run, output)), run);
    }
  } else if (program == "dictionary_coder") {
    using robustness::Language;
    std::set<std::string> existing = {"in.txt"};
    for (Language language : {Language::english, Language::russian, Language::c_language}) {
      const std::string input = name_read(typed) + ".txt";
      if (existing.count(input) == 0) continue;  // not found
      const ConsoleInput::NumberReply size = typed.read_number();
      if (size.status != ConsoleInput::NumberStatus::ok) return;  // the program ends here
      const std::string output = robustness::output_of(language);
      const auto smallest = static_cast<std::int64_t>(robustness::alphabet_of(language).size()) + 1;
      if (size.value > 256 || size.value < smallest || input == output) continue;
      existing.insert(output);
      // An input that is an earlier run's output was complete when it was read.
      const std::string coded_text = input == "in.txt" ? text : coded_file(run, input);
      check_decoded(robustness::dictionary_mismatch(coded_text, language, static_cast<int>(size.value),
                                                    coded_file(run, output)),
                    run);
    }
  }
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
  const SharedCounters& shared = shared_counters();
  std::memset(shared.counters, 0, fuzz_support::kProgramCounters);
  options.environment["FUZZ_COVERAGE_FILE"] = shared.path;
  const test_support::ProgramRun run = test_support::run_program(FUZZED_BINARY, options);
  std::memcpy(program_counters, shared.counters, fuzz_support::kProgramCounters);

  if (run.timed_out) fail("the program did not end", run);
  if (run.exit_status != 0 && run.exit_status != 1) fail("unexpected exit status", run);
  if (run.exit_status == 1 && (run.err.empty() || run.err.find('\n') != run.err.size() - 1)) {
    fail("a fatal end without its one-line report", run);
  }
  if (run.exit_status == 0 && !run.err.empty()) fail("standard error written on a normal end", run);
  const auto input = run.files.find("in.txt");
  if (input == run.files.end() || input->second != text) fail("the input file was changed", run);
  // Whatever else the program left is one of its coded files.
  for (const auto& [name, bytes] : run.files) {
    if (name != "in.txt" && bytes.find_first_not_of("01 \r\n") != std::string::npos) {
      fail("a file other than a coded file was left", run);
    }
  }
  check_coded_files(FUZZED_PROGRAM, options.input, text, run);
  return 0;
}
