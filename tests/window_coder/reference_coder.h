#pragma once
// The coder in its plain form, every step computed from the window alone:
// the input read one character at a time, the window slid by copying, and
// the census, the sort and the code built from nothing for every step
// (census_codes.h). The program carries its statistics from step to step
// and reuses codes; the tests hold it to this one.
#include <cstdint>

#include "census_codes.h"
#include "code_building.h"
#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "window_coder.h"

namespace window_reference {

// One step over the window and next symbol of the state.
void reference_code_window_step(window_coder::WindowState& state);

// The first fill and every step over the open input, into the open output;
// with a cache, a step whose window's codes are kept takes them from there.
window_coder::FillOutcome reference_code_text(window_coder::WindowState& state,
                                              window_codes::CensusCodeCache* cache = nullptr);

// The items huffman_code over reals gives rows 1..m of a window of n
// characters whose symbols have the counts `counts` (with the escape row of
// count 0 when m is one more than the symbols counted): what build_items must
// give.
void reference_items(const window_coder::CountsOfWindow& counts, int n, int m, std::uint8_t* items);

}  // namespace window_reference
