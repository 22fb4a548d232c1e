#include "measure_entropy.h"

#include <cmath>
#include <string>

#include "coding_core/alphabet.h"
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
struct PairCounts {
  std::int64_t at[kAlphabetSize + 1][kAlphabetSize + 1];
};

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
  std::int64_t symbol_total = 0;
  int previous = 0;  // no symbol counted yet; line ends do not break the chain of pairs
  runtime::LineBuffer line;
  while (!file.at_end()) {
    file.read_text_line(line);
    symbol_total += line.length;
    for (int i = 0; i < line.length; ++i) {
      const int k = coding_core::classify_symbol(line.chars[i]);
      if (!pairs) {
        ++counts.at[k][1];
      } else {
        if (previous != 0) ++counts.at[previous][k];
        previous = k;
      }
    }
  }
  file.close();

  const Real maximum = pairs ? std::log(1444.0L) / std::log(2.0L) : std::log(38.0L) / std::log(2.0L);
  Real entropy = 0;
  if (pairs) symbol_total -= 1;  // N characters make N - 1 pairs
  for (int row = 1; row <= kAlphabetSize; ++row) {
    for (int column = 1; column <= (pairs ? kAlphabetSize : 1); ++column) {
      const std::int64_t c = counts.at[row][column];
      if (c == 0) continue;
      const Real p = static_cast<long double>(c) / static_cast<long double>(symbol_total);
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
