#pragma once
// The symbol table of a text and the census that fills it.
#include <array>
#include <cstdint>
#include <string_view>

#include "coding_core/alphabet.h"
#include "runtime/dos_text.h"
#include "runtime/real.h"

namespace coding_core {

using runtime::Real;

// One row of statistics. `code` is the character code of the row's displayed
// character and, once the rows are sorted, the only field that tells which
// symbol the row stands for.
struct SymbolStat {
  Real count;
  Real code;
  Real probability;
};

// 38 rows, indexed 1..38 (position 0 is unused, so that the row numbers of
// the algorithms are the indexes of the code).
struct SymbolTable {
  SymbolStat rows[kAlphabetSize + 1];
};

// Gives every row count 0 and probability 0, and row r the code of Alphabet38
// character r. Leaves nothing else of a row's storage in use.
void reset_symbol_table(SymbolTable& table);

struct LineTotals {
  std::int64_t characters = 0;  // the sum of the lengths of all lines read
  std::int64_t lines = 0;
};

// Adds every character of every line of an open file (the first 255 of a
// longer line) to the count of its byte value, reading to the end of the
// text; returns how many characters and lines were read.
LineTotals count_line_bytes(runtime::TextReader& file, std::int64_t (&counts)[256]);

struct CensusResult {
  bool opened;
  std::int64_t total_count;  // the sum of the lengths of all lines read
  std::int64_t line_count;
  std::array<std::int64_t, 256> byte_counts;  // the characters counted, by byte value
};

// Opens the file named by `name` followed by ".txt" and counts every character
// of every line (the first 255 of a longer line) into its row. When the file
// cannot be opened nothing is read and the table stays as it was.
CensusResult count_symbols(std::string_view name, SymbolTable& table);

// Sets probability := count / total_count for every row that occurs and
// returns the entropy of the source in bits per symbol, accumulated in row
// order. `total_count` must be positive.
Real source_entropy(SymbolTable& table, std::int64_t total_count);

// Bubble sort by decreasing count: all 37 passes, whole rows exchanged only
// when the lower row's count is strictly greater, so equal counts keep their
// alphabet order and the rows that occur come first.
void sort_by_probability(SymbolTable& table);

// The number of leading rows of a sorted table whose count is not 0.
std::int16_t count_used_symbols(const SymbolTable& table);

}  // namespace coding_core
