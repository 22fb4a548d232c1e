#pragma once
// shannon_fano: the entropy of a text over Alphabet38 and two code tables of
// the symbols that occur in it, one by Shannon's method and one by Fano's.
//
// Both constructions read rows 1..n of a SymbolTable sorted by decreasing
// count, whose `probability` column holds count / total_count, and write the
// words into CodeWords by table row. Neither writes to the console.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coding_core/code_table.h"
#include "coding_core/symbol_census.h"
#include "runtime/real.h"

namespace shannon_fano {

using coding_core::kAlphabetSize;
using coding_core::SymbolTable;
using runtime::Real;

// The words of the digits '0' and '1', at most 255 of them.
using coding_core::CodeWords;

// The cumulative probability of each row position of the sorted table: the
// probabilities of all rows above it, summed from the top. It belongs to the
// position, not to the symbol, so the sort never moves it; shannon_code sets
// rows 1..n before it reads them.
struct CumulativeColumn {
  Real rows[kAlphabetSize + 1];
};

// -log2 of a probability, as the Shannon word length is rounded from it.
long double shannon_bits(Real probability);

// The Shannon word length of a symbol of this probability: -log2 p brought to
// the nearest integer, an exact half to the even neighbour. Nothing is added,
// so the words need not form a prefix code.
std::int16_t shannon_word_length(Real probability);

// What shannon_code did for each row, for showing it step by step; the
// program passes none and nothing is kept.
struct ShannonSteps {
  struct Row {
    int row;
    Real cumulative;
    long double bits;  // -log2 of the row's probability
    int length;
    std::string word;
  };
  std::vector<Row> rows;
};

// Replaces words 1..n by the first l binary digits of each row's cumulative
// probability, l being its shannon_word_length. Rows n+1..38 and their words
// are left as they are. Each row is recorded in `steps` when given.
void shannon_code(const SymbolTable& table, CumulativeColumn& cumulative, CodeWords& words, int n,
                  ShannonSteps* steps = nullptr);

// A division of rows first_row..last_row: the upper group ends at
// `last_upper`, and `upper` and `lower` are the two groups' sums as the
// search added them up.
struct FanoDivision {
  int last_upper;
  Real upper;
  Real lower;
};

// The division of rows first_row..last_row (first_row < last_row,
// probabilities non-increasing and positive): the lower group is the longest
// run of bottom rows whose probabilities add up to no more than those of the
// rows above them. first_row <= last_upper < last_row. Each point the search
// stood at is appended to `walk` when given: the last one is where the lower
// sum came to outweigh the upper one (or the search reached first_row).
FanoDivision fano_division(const SymbolTable& table, int first_row, int last_row,
                           std::vector<FanoDivision>* walk = nullptr);

// The last row of the upper group of fano_division.
int fano_split(const SymbolTable& table, int first_row, int last_row);

// What fano_code did at each division, in the order it divided, for showing
// it step by step; the program passes none and nothing is kept.
struct FanoSteps {
  struct Division {
    int first_row;
    int last_row;
    FanoDivision chosen;
    std::vector<FanoDivision> walk;  // every point the search stood at
    std::vector<std::string> words;  // rows first_row..last_row after the digits were appended
  };
  std::vector<Division> divisions;
};

// Appends the Fano digits of rows first_row..last_row to their words: "0" for
// the upper group of each division, "1" for the lower, until every group holds
// one row. Expects those words empty on the outermost call. Each division is
// recorded in `steps` when given.
void fano_code(const SymbolTable& table, CodeWords& words, int first_row, int last_row,
               FanoSteps* steps = nullptr);

// The census of the file named by `name` followed by ".txt", its entropy and
// both code tables, then the closing line; or one message when the file cannot
// be opened, holds no character, or holds a single symbol.
void tabulate_codes(std::string_view name);

// The whole dialogue, from the prompt to the final Enter.
int run_shannon_fano();

}  // namespace shannon_fano
