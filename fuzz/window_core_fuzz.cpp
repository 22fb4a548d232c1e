// The window coder's core in process: the first byte chooses the window
// length (1..50), the rest is the input file. The program's coder must code
// it exactly as the plain reference coder does (the coded bytes and every
// counter), and its coded file must decode back to the text. Both coders run
// through the tests' harness (tests/window_coder/coder_harness.h), over real
// files, without the dialogue.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "coder_harness.h"
#include "core_target.h"
#include "robustness/decoders.h"
#include "support/program_run.h"
#include "window_coder.h"

namespace {

using window_harness::Coded;
using window_harness::Coder;

[[noreturn]] void fail(const std::string& why, const std::string& text, int n) {
  std::fprintf(stderr, "window length %d, text %s:\n%s\n", n, test_support::printable(text.substr(0, 400)).c_str(),
               why.c_str());
  std::abort();
}

}  // namespace

// The reference and the decoder build the codes of every window not met
// before from nothing, some microseconds a character: texts of up to 120
// characters keep a run well under a millisecond and still give a window of
// 50 seventy steps.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_support::prepare_core_target(argc, argv, 121);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int n = 1 + data[0] % window_coder::kMaxWindowLength;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The codes of windows met in earlier runs are kept, in one cache for the
  // reference and the decoder: the codes a window's census gives are built
  // from nothing only once.
  static window_codes::CensusCodeCache census_codes;
  const Coded expected = window_harness::code_text(text, n, Coder::reference, &census_codes);
  const Coded coded = window_harness::code_text(text, n, Coder::program);
  if (coded.fill != expected.fill) fail("the first fill differs from the reference's", text, n);
  if (coded.output != expected.output) {
    fail("coded as\n" + test_support::printable(coded.output.substr(0, 400)) + "\nwhere the reference codes\n" +
             test_support::printable(expected.output.substr(0, 400)),
         text, n);
  }
  if (coded.chars_read != expected.chars_read || coded.bits_written != expected.bits_written ||
      coded.words_on_line != expected.words_on_line) {
    fail("the counters differ from the reference's", text, n);
  }
  if (coded.fill != window_coder::FillOutcome::no_characters) {
    if (const std::string wrong = robustness::window_mismatch(text, n, coded.output, &census_codes); !wrong.empty()) {
      fail("the coded file does not decode: " + wrong, text, n);
    }
  }
  return 0;
}
