#pragma once
// The codes of a window built from nothing, from its census alone: the rows
// of the window's symbols counted, sorted by decreasing count (rows of equal
// count in alphabet order) and coded by coding_core's Huffman construction,
// once over the rows counted and once with an escape row after them (of
// count 0, for a symbol the window lacks). The reference coder codes a step
// with one of the two; the decoder of coded files reads an item with both.
//
// A CensusCodeCache keeps the codes of the censuses met before, for the fuzz
// target that codes and decodes thousands of short texts a second over the
// same few windows, the reference and the decoder taking them from one
// cache. Its slots are made once and a census's codes take the slot of its
// hash, in place of those there: no allocation from run to run, which
// libFuzzer would take for a leak to look into. A census's codes depend on
// nothing else, so they are the same from the cache as built again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"

namespace window_codes {

// [0] the window's length, [r] the count of Alphabet38 row r in it.
using Census = std::array<std::uint8_t, coding_core::kAlphabetSize + 1>;

// The census of the n characters window[0..n).
Census census_of(const unsigned char* window, int n);

struct CensusCodes {
  coding_core::SymbolTable table;  // sorted; rows 1..used counted
  int used = 0;
  // The words of rows 1..used; with a single row (used == 1) none is built,
  // that row's word being "0".
  coding_core::CodeBook plain;
  // The words of rows 1..used + 1, the last the escape row's; none is built
  // when every symbol has a row (used == 38).
  coding_core::CodeBook escaped;
};

void build_census_codes(const Census& census, CensusCodes& codes);

class CensusCodeCache {
 public:
  static constexpr std::size_t kSlots = 1 << 12;
  explicit CensusCodeCache(std::size_t slots = kSlots);
  // What it gives holds until the next call.
  const CensusCodes& of(const Census& census);

 private:
  struct Slot {
    bool used = false;
    Census census{};
    CensusCodes codes;
  };
  std::vector<Slot> slots_;
};

// The symbol of row `row` of the table.
inline char row_symbol(const CensusCodes& codes, int row) {
  return static_cast<char>(static_cast<long double>(codes.table.rows[row].code));
}

}  // namespace window_codes
