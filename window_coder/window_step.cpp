// One coding step per character. A step's code depends on nothing but the
// window length and the sorted counts of the rows it covers (the escape row's
// 0 included), so the census is carried from step to step and every code that
// has been built is kept under those bytes and reused while they repeat.
#include <cstring>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "window_coder.h"

namespace window_coder {

namespace {

using coding_core::classify_symbol;

// Row a comes before row b in the sorted table: the larger count first, equal
// counts in alphabet order, as the exchange sort leaves them.
bool goes_before(const WindowCensus& census, int a, int b) {
  return census.counts[a] > census.counts[b] || (census.counts[a] == census.counts[b] && a < b);
}

void place(WindowCensus& census, int symbol, int row) {
  census.symbol_at[row] = static_cast<std::uint8_t>(symbol);
  census.row_of[symbol] = static_cast<std::uint8_t>(row);
  census.key[1 + row] = census.counts[symbol];
}

void count_in(WindowCensus& census, int symbol) {
  if (++census.counts[symbol] == 1) ++census.used_rows;
  int row = census.row_of[symbol];
  while (row > 1 && goes_before(census, symbol, census.symbol_at[row - 1])) {
    place(census, census.symbol_at[row - 1], row);
    --row;
  }
  place(census, symbol, row);
}

void count_out(WindowCensus& census, int symbol) {
  if (--census.counts[symbol] == 0) --census.used_rows;
  int row = census.row_of[symbol];
  while (row < kAlphabetSize && goes_before(census, census.symbol_at[row + 1], symbol)) {
    place(census, census.symbol_at[row + 1], row);
    ++row;
  }
  place(census, symbol, row);
}

// A built code under its key. Words are bits, the first character highest.
struct CachedCode {
  alignas(8) std::uint8_t key[kCodeKeyBytes];  // key[0] == 0: not yet used
  std::uint8_t lengths[kAlphabetSize + 1];
  std::uint64_t words[kAlphabetSize + 1];
};

// 16384 codes of 392 bytes: the store stays the same size whatever the text.
// A new code takes the place of the one whose key hashes alike.
constexpr int kCacheIndexBits = 14;
CachedCode code_cache[1 << kCacheIndexBits];

// Scratch for building a code, as the construction expects it.
coding_core::SymbolTable build_table;
coding_core::CodeBook build_book;

static_assert(kCodeKeyBytes % 8 == 0, "the key is hashed and compared in 8-byte pieces");
constexpr int kKeyWords = kCodeKeyBytes / 8;

std::size_t cache_slot(const std::uint8_t* key) {
  std::uint64_t hash = 0;
  for (int i = 0; i < kKeyWords; ++i) {
    std::uint64_t piece;
    std::memcpy(&piece, key + 8 * i, 8);
    hash = (hash ^ piece) * 0x9E3779B97F4A7C15ULL;
    hash ^= hash >> 29;
  }
  return static_cast<std::size_t>(hash >> (64 - kCacheIndexBits));
}

void build_code(CachedCode& entry, const std::uint8_t* key) {
  const int n = key[0];
  const int m = key[1];
  for (int r = 1; r <= m; ++r) {
    build_table.rows[r].probability = static_cast<long double>(key[1 + r]) / static_cast<long double>(n);
  }
  coding_core::fill_code_book(build_book, ' ');
  coding_core::huffman_code(build_table, build_book, m);
  for (int r = 1; r <= m; ++r) {
    std::uint64_t bits = 0;
    for (int p = 1; p <= build_book.lengths[r]; ++p) bits = bits << 1 | (build_book.words[r][p] == '1' ? 1 : 0);
    entry.words[r] = bits;
    entry.lengths[r] = static_cast<std::uint8_t>(build_book.lengths[r]);
  }
  std::memcpy(entry.key, key, kCodeKeyBytes);
}

const CachedCode& code_for(const std::uint8_t* key) {
  CachedCode& entry = code_cache[cache_slot(key)];
  if (std::memcmp(entry.key, key, kCodeKeyBytes) != 0) build_code(entry, key);
  return entry;
}

// The characters of every 8-bit pattern, the highest bit first.
struct PatternChars {
  char chars[256][8];
  constexpr PatternChars() : chars() {
    for (int pattern = 0; pattern < 256; ++pattern) {
      for (int i = 0; i < 8; ++i) chars[pattern][i] = (pattern >> (7 - i) & 1) != 0 ? '1' : '0';
    }
  }
};
constexpr PatternChars kPatternChars;

void emit_row(WindowState& state, const CachedCode& code, int row) {
  const int length = code.lengths[row];
  const std::uint64_t bits = code.words[row];
  char word[64];
  if (length <= 8) {
    std::memcpy(word, kPatternChars.chars[(bits << (8 - length)) & 0xFF], 8);
  } else {
    for (int i = 0; i < length; ++i) word[i] = (bits >> (length - 1 - i) & 1) != 0 ? '1' : '0';
  }
  emit_code_word(state, std::string_view(word, static_cast<std::size_t>(length)));
}

}  // namespace

void take_census(WindowState& state) {
  WindowCensus& census = state.census;
  const int n = state.window_length;
  std::memset(&census, 0, sizeof census);
  census.key[0] = static_cast<std::uint8_t>(n);
  for (int p = 1; p <= n; ++p) ++census.counts[classify_symbol(state.window[p])];
  int row = 0;
  for (int count = n; count >= 0; --count) {
    for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) {
      if (census.counts[symbol] == count) place(census, symbol, ++row);
    }
  }
  for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) census.used_rows += census.counts[symbol] != 0 ? 1 : 0;
}

void slide_window(WindowState& state) {
  const int n = state.window_length;
  const int leaving = classify_symbol(state.window[1]);
  const int entering = classify_symbol(state.window[n + 1]);
  if (leaving != entering) {
    count_out(state.census, leaving);
    count_in(state.census, entering);
  }
  std::memmove(&state.window[1], &state.window[2], static_cast<std::size_t>(n));
}

void emit_code_word(WindowState& state, std::string_view word) {
  if (state.words_on_line > kItemsPerLine) {
    state.output.end_line();
    state.words_on_line = 1;
  }
  state.output.write(word);
  state.output.write_char(' ');
  state.bits_written += static_cast<std::int64_t>(word.size());
  ++state.words_on_line;
}

void code_window_step(WindowState& state) {
  WindowCensus& census = state.census;
  const int n = state.window_length;
  const int first = state.step_mode == 'y' ? 1 : n + 1;
  const int next = classify_symbol(state.window[n + 1]);
  int m = census.used_rows;
  // A next symbol that the window lacks gets the escape row after the used rows.
  const int next_row = census.counts[next] != 0 ? census.row_of[next] : ++m;
  if (m == 1) {
    // The window holds the next symbol alone: no code is built.
    for (int p = first; p <= n + 1; ++p) emit_code_word(state, "0");
    return;
  }
  census.key[1] = static_cast<std::uint8_t>(m);
  const CachedCode& code = code_for(census.key);
  for (int p = first; p <= n; ++p) emit_row(state, code, census.row_of[classify_symbol(state.window[p])]);
  emit_row(state, code, next_row);
}

}  // namespace window_coder
