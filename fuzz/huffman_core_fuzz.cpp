// huffman_coder's core in process: the census, the code, its report and the
// coded file of an input file holding the fuzzer's bytes, through code_file
// as the program runs it, with the output name typed from memory and standard
// output caught in a file. When the run gets as far as the coded file, that
// file must decode back to the text by the table printed, and the printed
// ratio must be that of the digits written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "huffman_coder.h"
#include "core_target.h"
#include "robustness/decoders.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

struct Scratch {
  std::string folder;
  std::string input;  // the name as typed, without ".txt"
  std::string output;
  int console = -1;  // standard output, moved onto a file that is always written at its end
};

const Scratch& scratch() {
  static const Scratch made = [] {
    Scratch s;
    s.folder = test_support::make_temp_folder();
    s.input = s.folder + "/in";
    s.output = s.folder + "/out";
    const int fd = ::open((s.folder + "/console").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0) std::abort();
    ::close(fd);
    s.console = STDOUT_FILENO;
    return s;
  }();
  // Registered once `made` is complete, so that it runs before `made` is
  // destroyed.
  static const bool removed_at_exit = std::atexit([] {
    runtime::console_flush();
    test_support::remove_tree(scratch().folder);
  }) == 0;
  (void)removed_at_exit;
  return made;
}

std::string console_written(int fd) {
  std::string bytes;
  char buffer[1 << 14];
  for (off_t at = 0;; at += static_cast<off_t>(sizeof buffer)) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_support::prepare_core_target(argc, argv, 4096);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Scratch& s = scratch();
  const std::string text(reinterpret_cast<const char*>(data), size);
  test_support::write_file(s.input + ".txt", text);
  ::unlink((s.output + ".txt").c_str());
  runtime::console_flush();
  if (::ftruncate(s.console, 0) != 0) std::abort();
  runtime::console_input() = runtime::ConsoleInput::from_bytes(s.output + "\n");

  huffman_coder::code_file(s.input);
  runtime::console_flush();

  const std::string console = console_written(s.console);
  static const std::string last_prompt = runtime::to_cp866("Для выхода нажмите ENTER");
  if (console.find(last_prompt) == std::string::npos) return 0;
  const std::string coded = test_support::read_file(s.output + ".txt");
  if (const std::string wrong = robustness::huffman_mismatch(text, console, coded); !wrong.empty()) {
    std::fprintf(stderr, "text %s:\nthe coded file does not decode: %s\n",
                 test_support::printable(text.substr(0, 400)).c_str(), wrong.c_str());
    std::abort();
  }
  return 0;
}
