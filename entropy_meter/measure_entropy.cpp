#include "measure_entropy.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "coding_core/alphabet.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/field_output.h"
#include "runtime/real.h"

namespace entropy_meter {

namespace {

using runtime::to_cp866;

using PairCounts = std::int64_t[kAlphabetSize + 1][kAlphabetSize + 1];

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

// Pair counters kept while a text is read: 32-bit, so that the tables stay
// in the first cache level, added into PairCounts before any could overflow.
// Pairs alternate between two tables, so that a run of one pair (a run of
// blanks) does not make every count wait for the one before. A row is 64
// counters wide, so that a pair's place is a shift and an add.
struct PairTally {
  static constexpr int kRowWidth = 64;
  static_assert(kRowWidth > kAlphabetSize);
  static constexpr std::int64_t kAddEvery = std::int64_t{1} << 31;
  std::uint32_t at[2][(kAlphabetSize + 1) * kRowWidth];

  void add_into(PairCounts& counts) {
    for (int row = 0; row <= kAlphabetSize; ++row) {
      for (int column = 1; column <= kAlphabetSize; ++column) {
        counts[row][column] += at[0][row * kRowWidth + column] + std::int64_t{at[1][row * kRowWidth + column]};
      }
    }
    std::memset(at, 0, sizeof at);
  }
};

// Counts every pair of consecutive symbols, across line ends, and returns the
// number of symbols. The first symbol of the text pairs with the unused row
// 0, which keeps the loop free of a test for it.
std::int64_t count_pairs(runtime::TextReader& file, PairCounts& counts) {
  const SymbolOfByte symbol;
  for (int column = 1; column <= kAlphabetSize; ++column) counts[0][column] = 0;
  PairTally tally;
  std::memset(tally.at, 0, sizeof tally.at);
  std::int64_t total = 0;
  std::int64_t since_added = 0;  // pairs tallied since the tables were last added in
  int previous = 0;
  while (!file.at_end()) {
    const std::span<const unsigned char> line = file.read_line_view();
    const std::size_t length = line.size();
    std::size_t i = 0;
    for (; i + 2 <= length; i += 2) {
      const int first = symbol.at[line[i]];
      const int second = symbol.at[line[i + 1]];
      ++tally.at[0][previous * PairTally::kRowWidth + first];
      ++tally.at[1][first * PairTally::kRowWidth + second];
      previous = second;
    }
    if (i < length) {
      const int last = symbol.at[line[i]];
      ++tally.at[0][previous * PairTally::kRowWidth + last];
      previous = last;
    }
    total += static_cast<std::int64_t>(length);
    since_added += static_cast<std::int64_t>(length);
    if (since_added >= PairTally::kAddEvery - runtime::LineBuffer::kCapacity) {
      tally.add_into(counts);
      since_added = 0;
    }
  }
  tally.add_into(counts);
  return total;
}

void print_result(EntropyMode mode, Real maximum, Real entropy) {
  const bool single = mode == EntropyMode::single_symbols;
  runtime::console_write_line(
      to_cp866(single ? "Значения энтропии для одного символа:" : "Значения энтропии для пар символов:"));
  runtime::console_write_line(to_cp866("Максимальная энтропия=") + runtime::real_field(maximum, 10, 4));
  runtime::console_write_line(to_cp866("Энтропия файла=") + runtime::real_field(entropy, 10, 4));
  if (single) {
    runtime::console_write_line();
  } else {
    runtime::console_write_exit_prompt(to_cp866("Для выхода нажмите ENTER"));
  }
}

}  // namespace

bool count_text(std::string_view name, TextCounts& counts) {
  for (int row = 0; row <= kAlphabetSize; ++row) {
    for (int column = 0; column <= kAlphabetSize; ++column) counts.pairs[row][column] = 0;
  }
  runtime::TextReader file;
  if (!file.open(runtime::text_file_path(name))) return false;
  counts.symbol_total = count_pairs(file, counts.pairs);
  file.close();
  for (std::int64_t& count : counts.symbols) count = 0;
  for (int row = 0; row <= kAlphabetSize; ++row) {
    for (int column = 1; column <= kAlphabetSize; ++column) counts.symbols[column] += counts.pairs[row][column];
  }
  return true;
}

Real maximum_entropy(EntropyMode mode) {
  return mode == EntropyMode::symbol_pairs ? std::log(1444.0L) / std::log(2.0L) : std::log(38.0L) / std::log(2.0L);
}

Real text_entropy(const TextCounts& counts, EntropyMode mode, EntropySteps* steps) {
  const bool pairs = mode == EntropyMode::symbol_pairs;
  Real entropy = 0;
  // N characters make N - 1 pairs.
  const std::int64_t divisor = pairs ? counts.symbol_total - 1 : counts.symbol_total;
  for (int row = 1; row <= kAlphabetSize; ++row) {
    for (int column = 1; column <= (pairs ? kAlphabetSize : 1); ++column) {
      const std::int64_t c = pairs ? counts.pairs[row][column] : counts.symbols[row];
      if (c == 0) continue;
      const Real p = static_cast<long double>(c) / static_cast<long double>(divisor);
      const long double term = p * std::log(1 / static_cast<long double>(p)) / std::log(2.0L);
      entropy = entropy + term;
      if (steps) steps->terms.push_back({row, column, c, p, term, entropy});
    }
  }
  return entropy;
}

void measure_entropies(std::string_view name) {
  // One reading gives both results.
  static TextCounts counts;  // too large for the stack
  if (!count_text(name, counts)) {
    runtime::console_write_line(to_cp866("Файл не найден"));
    runtime::console_write_line(to_cp866("Файл не найден"));
    return;
  }
  for (const EntropyMode mode : {EntropyMode::single_symbols, EntropyMode::symbol_pairs}) {
    print_result(mode, maximum_entropy(mode), text_entropy(counts, mode));
  }
}

int run_entropy_meter() {
  runtime::console_write_line(to_cp866("Введите название файла"));
  const std::string name = runtime::read_name();
  measure_entropies(name);
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace entropy_meter
