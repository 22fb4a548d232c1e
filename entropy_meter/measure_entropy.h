#pragma once
// entropy_meter: the entropy of a text per symbol of Alphabet38 and per
// ordered pair of consecutive symbols, each beside the alphabet's maximum.
#include <cstdint>
#include <string_view>
#include <vector>

#include "coding_core/alphabet.h"
#include "runtime/real.h"

namespace entropy_meter {

using coding_core::kAlphabetSize;
using runtime::Real;

enum class EntropyMode : std::uint8_t { single_symbols = 1, symbol_pairs = 2 };

// What one reading of a text counts. pairs[a][b] counts how often symbol b
// directly followed symbol a; row 0 takes the first symbol of the text, which
// follows none. Every symbol is the second of exactly one counted pair, so a
// symbol's count is the sum of its column.
struct TextCounts {
  std::int64_t pairs[kAlphabetSize + 1][kAlphabetSize + 1];
  std::int64_t symbols[kAlphabetSize + 1];  // index 0 unused
  std::int64_t symbol_total;
};

// Counts the file named by `name` followed by ".txt" into `counts`; false,
// with nothing read, when it cannot be opened.
bool count_text(std::string_view name, TextCounts& counts);

// log2 of the number of symbols (38) or of ordered pairs (38 * 38).
Real maximum_entropy(EntropyMode mode);

// Each term of an entropy sum, in the order added, for showing it step by
// step; the program passes none and nothing is kept.
struct EntropySteps {
  struct Term {
    int row;     // the symbol, or the first of the pair
    int column;  // the second of the pair (1 for single symbols)
    std::int64_t count;
    Real probability;
    long double term;  // -p log2 p, as it is added
    Real sum;          // the sum after it
  };
  std::vector<Term> terms;
};

// The entropy of the counted text per symbol or per pair, summed over the
// symbols (pairs) that occur in alphabet order. Each term is recorded in
// `steps` when given.
Real text_entropy(const TextCounts& counts, EntropyMode mode, EntropySteps* steps = nullptr);

// Measures the file named by `name` followed by ".txt" per symbol and per
// pair, reading it once, and prints the four lines of each result in that
// order, or "Файл не найден" once for each.
void measure_entropies(std::string_view name);

// The whole dialogue: the prompt, the name, both measurements, the final Enter.
int run_entropy_meter();

}  // namespace entropy_meter
