#include "coding_core/symbol_census.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>

namespace coding_core {

void reset_symbol_table(SymbolTable& table) {
  for (int r = 1; r <= kAlphabetSize; ++r) {
    table.rows[r].count = 0;
    table.rows[r].probability = 0;
    table.rows[r].code = alphabet38_char(r);
  }
}

LineTotals count_line_bytes(runtime::TextReader& file, std::int64_t (&counts)[256]) {
  // Four tables taken in turn keep a run of equal bytes from making each
  // count wait for the one before.
  std::int64_t in_turn[4][256] = {};
  LineTotals totals;
  while (!file.at_end()) {
    const std::span<const unsigned char> line = file.read_line_view();
    totals.characters += static_cast<std::int64_t>(line.size());
    ++totals.lines;
    std::size_t i = 0;
    for (; i + 4 <= line.size(); i += 4) {
      ++in_turn[0][line[i]];
      ++in_turn[1][line[i + 1]];
      ++in_turn[2][line[i + 2]];
      ++in_turn[3][line[i + 3]];
    }
    for (; i < line.size(); ++i) ++in_turn[0][line[i]];
  }
  for (int c = 0; c < 256; ++c) counts[c] += in_turn[0][c] + in_turn[1][c] + in_turn[2][c] + in_turn[3][c];
  return totals;
}

CensusResult count_symbols(std::string_view name, SymbolTable& table) {
  runtime::TextReader file;
  if (!file.open(runtime::text_file_path(name))) return {false, 0, 0, {}};
  // Counting in integers and storing once is the same as adding 1 to a real
  // each time: every whole number below 2^40 is exact in a real. The bytes
  // are counted by value and classified once per value, which keeps the
  // loop over a large text free of branches.
  std::int64_t byte_counts[256] = {};
  const LineTotals totals = count_line_bytes(file, byte_counts);
  file.close();
  std::int64_t counts[kAlphabetSize + 1] = {};
  for (int c = 0; c < 256; ++c) counts[classify_symbol(static_cast<unsigned char>(c))] += byte_counts[c];
  for (int r = 1; r <= kAlphabetSize; ++r) {
    table.rows[r].count = static_cast<long double>(table.rows[r].count) + static_cast<long double>(counts[r]);
  }
  CensusResult result{true, totals.characters, totals.lines, {}};
  std::copy(std::begin(byte_counts), std::end(byte_counts), result.byte_counts.begin());
  return result;
}

Real source_entropy(SymbolTable& table, std::int64_t total_count) {
  const long double total = static_cast<long double>(total_count);
  Real h = 0;
  for (int r = 1; r <= kAlphabetSize; ++r) {
    SymbolStat& row = table.rows[r];
    if (row.count == 0) continue;
    row.probability = row.count / total;
    const long double p = row.probability;
    h = h + p * std::log(1 / p) / std::log(2.0L);
  }
  return h;
}

void sort_by_probability(SymbolTable& table) {
  for (int pass = 1; pass <= kAlphabetSize - 1; ++pass) {
    for (int i = 1; i <= kAlphabetSize - pass; ++i) {
      if (table.rows[i + 1].count > table.rows[i].count) std::swap(table.rows[i], table.rows[i + 1]);
    }
  }
}

std::int16_t count_used_symbols(const SymbolTable& table) {
  int i = 1;
  while (i <= kAlphabetSize && table.rows[i].count != 0) ++i;
  return static_cast<std::int16_t>(i - 1);
}

}  // namespace coding_core
