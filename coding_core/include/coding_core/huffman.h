#pragma once
// Huffman code construction over the first n rows of a sorted SymbolTable.
//
// It works on the sorted list of probabilities rather than on a tree: the two
// least probable entries merge, the merged probability goes back into the
// list (above every entry equal to it), the code of the shorter list is built,
// and the merged entry's word is split into two words ending in "0" and "1".
// The `probability` column of rows 1..n is the working list and holds no
// probabilities afterwards; `count` and `code` are never read or moved, so
// the word built in row k belongs to the symbol of table row k.
#include <cstdint>
#include <string>
#include <vector>

#include "coding_core/symbol_census.h"

namespace coding_core {

constexpr int kWordPositions = 38;

// The code words by table row: row r's word is words[r][1..lengths[r]] ('0'
// and '1'), every later position holding the fill character. Index 0 of both
// dimensions is unused.
struct CodeBook {
  char words[kAlphabetSize + 1][kWordPositions + 1];
  std::int16_t lengths[kAlphabetSize + 1];
};

// Puts the fill character in every position of every word and 0 in every
// length: the state huffman_code expects of words 1 and 2.
void fill_code_book(CodeBook& book, char fill);

// What huffman_code did, in the order it did it, for showing the
// construction step by step. The programs pass none and nothing is kept.
struct HuffmanSteps {
  // Entries `level - 1` and `level` of the working list, the two least
  // probable, were added into `sum`, which went in at `position`; `list` is
  // the working list after it (entries 1..level-1, index 0 unused).
  struct Merge {
    int level;
    int position;
    Real sum;
    std::vector<Real> list;
  };
  // The entry at `position` of the list of level - 1 entries gave its word
  // to rows level - 1 and level, with "0" and "1" after it (at level 2 the
  // two entries left got "0" and "1", position 0); `words` are rows 1..level
  // after it (index 0 unused).
  struct Split {
    int level;
    int position;
    std::vector<std::string> words;
  };
  std::vector<Merge> merges;
  std::vector<Split> splits;
};

// Builds the words and lengths of rows 1..n (2 <= n <= 38) of `book` from the
// non-increasing probabilities of table rows 1..n. Rows n+1..38 of the book
// are not touched. Each merge and split is recorded in `steps` when given.
void huffman_code(SymbolTable& table, CodeBook& book, int n, HuffmanSteps* steps = nullptr);

}  // namespace coding_core
