#pragma once
// The code table report of a Huffman code: the bordered table of the words
// with their frequencies and lengths, then the entropy beside the mean word
// length and the Kraft–McMillan sum, each with its verdict.
#include <cstdint>
#include <string_view>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"

namespace coding_core {

// What the coder writes for each table row: the row's word followed by one
// blank for rows 1..n, the empty string for the rows after them.
struct CodeStrings {
  static constexpr int kCapacity = 255;
  char chars[kAlphabetSize + 1][kCapacity];
  std::uint8_t lengths[kAlphabetSize + 1];

  std::string_view text(int row) const { return {chars[row], lengths[row]}; }
};

struct CodeTableSums {
  // The plain mean of the n word lengths: every symbol counts once, whatever
  // its frequency.
  Real mean_code_length;
  // The sum over the n words of 2 to the power of minus the word's length.
  Real kraft_sum;
};

// Prints "Кодовая таблица:" and the table of rows 1..n of the sorted table
// (2 <= n <= 38) with their words from `book`, in which every position after
// a word holds `fill`; fills `strings`.
CodeTableSums print_code_table(const SymbolTable& table, std::int64_t total_count, const CodeBook& book, char fill,
                               int n, CodeStrings& strings);

// Prints the entropy and mean length lines with their verdict, and the
// Kraft–McMillan line.
void print_code_checks(Real entropy, Real mean_code_length, Real kraft_sum);

}  // namespace coding_core
