#pragma once
// The Huffman code of a window, built from how many of its symbols have each
// count: the code huffman_code makes over reals, made in doubles, each row's
// word as one byte.
#include <cstdint>

#include "window_coder.h"

namespace window_coder {

// A row's item is its code word in one byte: the word's characters as bits from the highest down, then a 1,
// then 0s. A window of at most 50 characters gives words of at most 7
// characters (a word of 8 would need counts at least like 0, 1, 1, 2, 3, 5,
// 8, 13, 21, which add up to more than 50), so the 1 always fits.
constexpr int kLongestWord = 7;
// The fewest characters a window needs for a word of `length` characters:
// the Fibonacci counts 0, 1, 1, 2, 3, .. of length + 1 rows added up.
constexpr int fewest_characters_for_word(int length) {
  int total = 0;
  for (int a = 0, b = 1, row = 0; row <= length; ++row, b = a + b, a = b - a) total += a;
  return total;
}
static_assert(fewest_characters_for_word(kLongestWord + 1) > kMaxWindowLength, "a word of 8 cannot occur");
static_assert(fewest_characters_for_word(kLongestWord) <= kMaxWindowLength, "a word of 7 can");

constexpr std::uint8_t item_of(std::uint32_t word, std::uint32_t length) {
  return static_cast<std::uint8_t>((word << 1 | 1) << (kLongestWord - length));
}

// How many symbols of a window have each count 1..n: all that its code
// depends on besides n and m.
struct CountsOfWindow {
  std::uint8_t symbols_with[kMaxWindowLength + 1];
};

// Puts into item_of_row[1..m] the items of the code of a window of n
// characters (1 <= n <= 50) whose symbols have the counts `counts`, its rows
// in decreasing count, followed by the escape row of count 0 when m is one
// more than the symbols counted (2 <= m <= 38).
void build_items(const CountsOfWindow& counts, int n, int m, std::uint8_t* item_of_row);

}  // namespace window_coder
