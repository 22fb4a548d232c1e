#pragma once
// Alphabet38: the 38 symbols through which the programs look at a text.
// Rows 1..26 are the Latin capitals A..Z (either case in the text), 27..36 the
// digits 0..9, 37 the blank, and 38 "." for every other character: punctuation,
// control characters and everything from 128 up, the Cyrillic letters included.
#include <cstdint>

namespace coding_core {

constexpr int kAlphabetSize = 38;
constexpr int kFullStopRow = 38;

// The displayed character of symbol `index` (1..38).
unsigned char alphabet38_char(int index);

// The Alphabet38 index (1..38) of an 8-bit character; a..z count as A..Z.
inline std::int16_t classify_symbol(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  if (c >= 'A' && c <= 'Z') return static_cast<std::int16_t>(c - 64);
  if (c >= '0' && c <= '9') return static_cast<std::int16_t>(c - 21);
  if (c == ' ') return 37;
  return kFullStopRow;
}

// The character upper-cased as the census does it: only a..z change.
inline unsigned char upper_case_latin(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace coding_core
