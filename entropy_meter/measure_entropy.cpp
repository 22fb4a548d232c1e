#include "measure_entropy.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "coding_core/alphabet.h"
#include "coding_core/symbol_census.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/field_output.h"
#include "runtime/real.h"

namespace entropy_meter {

namespace {

using coding_core::kAlphabetSize;
using runtime::Real;
using runtime::to_cp866;

// pair_counts[a][b] counts how often symbol b directly followed symbol a; in
// single-symbol mode only column 1 is used, the count of symbol k at [k][1].
// Row 0 takes the first symbol of the text, which follows none.
struct PairCounts {
  std::int64_t at[kAlphabetSize + 1][kAlphabetSize + 1];
};

// The Alphabet38 index of every byte value, looked up instead of classified
// once per character of a large text.
struct SymbolOfByte {
  std::uint8_t at[256];
  SymbolOfByte() {
    for (int c = 0; c < 256; ++c) {
      at[c] = static_cast<std::uint8_t>(coding_core::classify_symbol(static_cast<unsigned char>(c)));
    }
  }
};

// Counts the symbols of every line into column 1 and returns their number.
std::int64_t count_single_symbols(runtime::TextReader& file, PairCounts& counts) {
  std::int64_t by_byte[256] = {};
  const std::int64_t total = coding_core::count_line_bytes(file, by_byte);
  const SymbolOfByte symbol;
  for (int c = 0; c < 256; ++c) counts.at[symbol.at[c]][1] += by_byte[c];
  return total;
}

// Counts every pair of consecutive symbols, across line ends, and returns the
// number of symbols. The first symbol of the text pairs with the unused row
// 0, which keeps the loop free of a test for it.
std::int64_t count_pairs(runtime::TextReader& file, PairCounts& counts) {
  const SymbolOfByte symbol;
  for (int column = 1; column <= kAlphabetSize; ++column) counts.at[0][column] = 0;
  std::int64_t total = 0;
  int previous = 0;
  while (!file.at_end()) {
    const std::span<const unsigned char> line = file.read_line_view();
    total += static_cast<std::int64_t>(line.size());
    for (const unsigned char c : line) {
      const int k = symbol.at[c];
      ++counts.at[previous][k];
      previous = k;
    }
  }
  return total;
}

void print_result(EntropyMode mode, Real maximum, Real entropy) {
  const bool single = mode == EntropyMode::single_symbols;
  runtime::console_write_line(
      to_cp866(single ? "Значения энтропии для одного символа:" : "Значения энтропии для пар символов:"));
  runtime::console_write_line(to_cp866("Максимальная энтропия=") + runtime::real_field(maximum, 10, 4));
  runtime::console_write_line(to_cp866("Энтропия файла=") + runtime::real_field(entropy, 10, 4));
  runtime::console_write_line(single ? std::string() : to_cp866("Для выхода нажмите ENTER"));
}

}  // namespace

void measure_entropy(std::string_view name, EntropyMode mode) {
  const bool pairs = mode == EntropyMode::symbol_pairs;
  PairCounts counts;
  for (int row = 1; row <= kAlphabetSize; ++row) {
    for (int column = 1; column <= (pairs ? kAlphabetSize : 1); ++column) counts.at[row][column] = 0;
  }

  runtime::TextReader file;
  if (!file.open(runtime::text_file_path(name))) {
    runtime::console_write_line(to_cp866("Файл не найден"));
    return;
  }
  const std::int64_t symbol_total = pairs ? count_pairs(file, counts) : count_single_symbols(file, counts);
  file.close();

  const Real maximum = pairs ? std::log(1444.0L) / std::log(2.0L) : std::log(38.0L) / std::log(2.0L);
  Real entropy = 0;
  // N characters make N - 1 pairs.
  const std::int64_t divisor = pairs ? symbol_total - 1 : symbol_total;
  for (int row = 1; row <= kAlphabetSize; ++row) {
    for (int column = 1; column <= (pairs ? kAlphabetSize : 1); ++column) {
      const std::int64_t c = counts.at[row][column];
      if (c == 0) continue;
      const Real p = static_cast<long double>(c) / static_cast<long double>(divisor);
      entropy = entropy + p * std::log(1 / static_cast<long double>(p)) / std::log(2.0L);
    }
  }
  print_result(mode, maximum, entropy);
}

int run_entropy_meter() {
  runtime::console_write_line(to_cp866("Введите название файла"));
  const std::string name = runtime::read_name();
  measure_entropy(name, EntropyMode::single_symbols);
  measure_entropy(name, EntropyMode::symbol_pairs);
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace entropy_meter
