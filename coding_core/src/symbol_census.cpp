#include "coding_core/symbol_census.h"

#include <cmath>
#include <utility>

namespace coding_core {

void reset_symbol_table(SymbolTable& table) {
  for (int r = 1; r <= kAlphabetSize; ++r) {
    table.rows[r].count = 0;
    table.rows[r].probability = 0;
    table.rows[r].code = alphabet38_char(r);
  }
}

CensusResult count_symbols(std::string_view name, SymbolTable& table) {
  runtime::TextReader file;
  if (!file.open(runtime::text_file_path(name))) return {false, 0};
  // Counting in integers and storing once is the same as adding 1 to a real
  // each time: every whole number below 2^40 is exact in a real. The bytes
  // are counted by value and classified once per value, which keeps the
  // loop over a large text free of branches.
  std::int64_t byte_counts[256] = {};
  std::int64_t total_count = 0;
  runtime::LineBuffer line;
  while (!file.at_end()) {
    read_text_line(file, line);
    total_count += line.length;
    for (int i = 0; i < line.length; ++i) ++byte_counts[line.chars[i]];
  }
  file.close();
  std::int64_t counts[kAlphabetSize + 1] = {};
  for (int c = 0; c < 256; ++c) counts[classify_symbol(static_cast<unsigned char>(c))] += byte_counts[c];
  for (int r = 1; r <= kAlphabetSize; ++r) {
    table.rows[r].count = static_cast<long double>(table.rows[r].count) + static_cast<long double>(counts[r]);
  }
  return {true, total_count};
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
