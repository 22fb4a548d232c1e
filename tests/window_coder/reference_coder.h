#pragma once
// The coder in its plain form, every step computed from the window alone:
// the input read one character at a time, the window slid by copying, and
// the census, the sort and the code built from nothing for every step. The
// program carries its statistics from step to step and reuses codes; the
// tests hold it to this one.
#include <array>
#include <cstdint>
#include <vector>

#include "code_building.h"
#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "window_coder.h"

namespace window_reference {

// The sorted table and the code of the steps met before. A step's code
// depends on nothing but n, the counts of the window's symbols by row and
// whether the next symbol has a row; an escape row's symbol is written into
// the kept table, the construction never reading it. So a code kept under
// those gives exactly what building it again would. The tests hold the
// reference to building every code from nothing; the fuzz target, which
// codes thousands of short texts a second over the same few windows, keeps
// one of these for its whole process. Its kSlots slots are made once, and a
// code takes the slot of its key's hash, in place of the code there: no
// allocation from run to run, which libFuzzer would take for a leak to
// look into.
class StepCodeCache {
 public:
  static constexpr std::size_t kSlots = 1 << 12;
  // [0] n, [1..38] the counts by row, [39] 1 with an escape row
  using Key = std::array<std::uint8_t, coding_core::kAlphabetSize + 2>;
  struct StepCode {
    coding_core::SymbolTable table;
    coding_core::CodeBook book;
    int m = 0;
  };
  StepCodeCache();
  const StepCode* find(const Key& key) const;
  void keep(const Key& key, const StepCode& code);

 private:
  struct Slot {
    bool used = false;
    Key key{};
    StepCode code;
  };
  std::vector<Slot> slots_;
};

// One step over the window and next symbol of the state.
void reference_code_window_step(window_coder::WindowState& state);

// The first fill and every step over the open input, into the open output;
// with a cache, a step whose code is kept takes it from there.
window_coder::FillOutcome reference_code_text(window_coder::WindowState& state, StepCodeCache* cache = nullptr);

// The items huffman_code over reals gives rows 1..m of a window of n
// characters whose symbols have the counts `counts` (with the escape row of
// count 0 when m is one more than the symbols counted): what build_items must
// give.
void reference_items(const window_coder::CountsOfWindow& counts, int n, int m, std::uint8_t* items);

}  // namespace window_reference
