#pragma once
// Runs the coder of the program, or the plain reference step, on texts and
// windows given in memory, through real input and output files.
#include <cstdint>
#include <string>

#include "reference_coder.h"
#include "window_coder.h"

namespace window_harness {

struct Coded {
  window_coder::FillOutcome fill = window_coder::FillOutcome::full;
  std::string output;  // the bytes of the coded file
  std::int64_t chars_read = 0;
  std::int64_t bits_written = 0;
  std::int64_t words_on_line = 0;
};

enum class Coder { reference, program };

// The whole coding of an input file holding `text`, with window length n:
// the first fill, the steps, the closing of both files. The reference takes
// the codes of the steps met before from `cache` when one is given.
Coded code_text(const std::string& text, int n, Coder coder, window_codes::CensusCodeCache* cache = nullptr);

using StepCoder = void (*)(window_coder::WindowState&);
// One step over the window `window` (n = its length) and the next symbol.
Coded code_step(const std::string& window, char next, bool first_step, std::int64_t words_on_line, StepCoder step);

}  // namespace window_harness
