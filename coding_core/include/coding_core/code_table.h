#pragma once
// The code table report: the bordered table of the words with their
// frequencies and lengths, the mean word length, and for a Huffman code the
// entropy beside it and the Kraft–McMillan sum, each with its verdict.
#include <cstdint>
#include <string_view>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"

namespace coding_core {

// One code word per table row (index 0 unused), at most 255 characters; a
// character appended to a full word is dropped. Every word starts empty.
struct CodeWords {
  static constexpr int kCapacity = 255;
  char chars[kAlphabetSize + 1][kCapacity];
  std::uint8_t lengths[kAlphabetSize + 1] = {};

  std::string_view word(int row) const { return {chars[row], lengths[row]}; }
  void clear(int row) { lengths[row] = 0; }
  void append(int row, char c) {
    if (lengths[row] < kCapacity) chars[row][lengths[row]++] = c;
  }
};

// The words of rows 1..n of a Huffman code book in which every position after
// a word holds `fill`: each read past the fill characters rather than taken
// by its stored length. The words of the rows after n are empty.
void read_code_book(const CodeBook& book, char fill, int n, CodeWords& words);

// Prints the bordered table of rows 1..n (2 <= n <= 38) of the sorted table
// with their words, then an empty line.
void print_code_table(const SymbolTable& table, std::int64_t total_count, const CodeWords& words, int n);

struct CodeTableSums {
  // The plain mean of the n word lengths: every symbol counts once, whatever
  // its frequency.
  Real mean_code_length;
  // The sum over the n words of 2 to the power of minus the word's length.
  Real kraft_sum;
};

CodeTableSums code_table_sums(const CodeWords& words, int n);

// Prints the entropy and mean length lines with their verdict, and the
// Kraft–McMillan line.
void print_code_checks(Real entropy, Real mean_code_length, Real kraft_sum);

}  // namespace coding_core
