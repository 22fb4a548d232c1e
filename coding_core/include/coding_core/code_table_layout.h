#pragma once
// The layout of a code table, shared by every program that prints one:
//
//   |--------|-----------|-----------------|-------|
//   | Символ |  Частота  |      Слово      | Длина |
//   |--------|-----------|-----------------|-------|
//   |  "A"   |    0.5000 |               1 |    1  |
//
// A row is exactly as wide as the border while its frequency fits 9
// characters and its word 15; a longer value widens the row.
#include <string>
#include <string_view>

namespace coding_core {

// The border line, CP866, without a line end.
std::string code_table_border();
// The heading line, CP866, without a line end.
std::string code_table_heading();
// One row: the displayed character, the frequency (4 decimals in 9
// characters), the word (right-aligned in 15) and its length (in 3).
std::string code_table_row(unsigned char displayed, long double frequency, std::string_view word, int length);

}  // namespace coding_core
