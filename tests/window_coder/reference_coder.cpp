/*
 * Codes a text by a sliding window, building each step's code from the window's census alone.
 * reference_code_text fills n characters and the next symbol, then alternates a step, a slide and
 * one read until the input ends. A step picks the plain or the escaped book, depending on whether
 * the next symbol already has a row, and writes its words through emit_code_word. The position on
 * the output line and the counters live in WindowState and carry over from step to step.
 * reference_items goes straight to huffman_code from bare counts, without a state.
 */
#include "reference_coder.h"

#include <string>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"

namespace window_reference {

namespace {

using namespace coding_core;
using window_coder::WindowState;

// Called before an item is written, never after, so a line that is just full gets its CR LF only
// when another item follows.
void start_line_if_full(WindowState& state) {
  if (state.words_on_line >= window_coder::kItemsPerLine) {
    state.output.put("\r\n");
    state.words_on_line = 0;
  }
}

// The word of `symbol` in the step's code: that of its row, or that of the
// escape row after the rows counted when the window lacks it (the next
// symbol alone can).
void emit_code_word(WindowState& state, unsigned char symbol, const window_codes::CensusCodes& codes,
                    const CodeBook& book, int m) {
  start_line_if_full(state);
  const Real code = upper_case_latin(symbol);
  int k = 1;
  while (k <= codes.used && codes.table.rows[k].code != code) ++k;
  std::string word;
  for (int p = 1; p <= m; ++p) {
    if (book.words[k][p] != ' ') word += book.words[k][p];
  }
  state.output.put(word);
  state.output.put_char(' ');
  // Only the digits of the word count as bits, not the blank after it or a line break.
  state.bits_written += static_cast<std::int64_t>(word.size());
  ++state.words_on_line;
}

void code_window_step(WindowState& state, window_codes::CensusCodeCache* cache) {
  const int n = state.window_length;
  const window_codes::Census census = window_codes::census_of(&state.window[1], n);
  // Kept between calls and overwritten by each step without a cache, so the codes are good for the
  // current step only.
  static window_codes::CensusCodes built;
  if (cache == nullptr) window_codes::build_census_codes(census, built);
  const window_codes::CensusCodes& codes = cache == nullptr ? built : cache->of(census);
  const Real next = upper_case_latin(state.window[n + 1]);
  bool next_has_row = false;
  for (int r = 1; r <= codes.used; ++r) next_has_row = next_has_row || codes.table.rows[r].code == next;
  // For the window ABCD and a blank next, used is 4 and m is 5; for AAAB and b, the row of B is
  // found and m stays 2.
  const int m = next_has_row ? codes.used : codes.used + 1;
  const int first = state.first_step ? 1 : n + 1;
  // One row means that the window and the next symbol are all the same symbol. Each item is then a
  // single 0, counted as one bit.
  if (m == 1) {
    for (int p = first; p <= n + 1; ++p) {
      start_line_if_full(state);
      state.output.put("0 ");
      ++state.words_on_line;
      ++state.bits_written;
    }
    return;
  }
  const CodeBook& book = next_has_row ? codes.plain : codes.escaped;
  for (int p = first; p <= n + 1; ++p) emit_code_word(state, state.window[p], codes, book, m);
}

}  // namespace

void reference_code_window_step(WindowState& state) { code_window_step(state, nullptr); }

namespace {

void plain_skip_line_ends(WindowState& state) {
  while (!state.input.at_end() && state.input.at_line_end()) state.input.skip_line_end();
}

void plain_read_window_char(WindowState& state, int p) {
  const unsigned char c = state.input.next_char();
  ++state.chars_read;
  const bool kept = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  state.window[p] = kept ? c : '.';
}

// Copying upwards reads each place before it is overwritten. Place n + 1 keeps its old symbol
// until the next read.
void plain_slide_window(WindowState& state) {
  for (int i = 2; i <= state.window_length + 1; ++i) state.window[i - 1] = state.window[i];
}

}  // namespace

window_coder::FillOutcome reference_code_text(WindowState& state, window_codes::CensusCodeCache* cache) {
  window_coder::FillOutcome outcome = window_coder::FillOutcome::full;
  const int n = state.window_length;
  for (int p = 1; p <= n + 1; ++p) {
    plain_skip_line_ends(state);
    if (state.input.at_end()) {
      if (p == 1) return window_coder::FillOutcome::no_characters;
      // With n = 5 and the text AB the end is met at p = 3: the window shrinks to 2 characters and
      // a blank, not counted in chars_read, serves as the next symbol.
      state.window_length = p - 1;
      state.window[p] = ' ';
      outcome = window_coder::FillOutcome::short_input;
      break;
    }
    plain_read_window_char(state, p);
  }
  state.first_step = true;
  for (;;) {
    code_window_step(state, cache);
    plain_slide_window(state);
    state.first_step = false;
    plain_skip_line_ends(state);
    if (state.input.at_end()) return outcome;
    plain_read_window_char(state, state.window_length + 1);
  }
}

void reference_items(const window_coder::CountsOfWindow& counts, int n, int m, std::uint8_t* items) {
  SymbolTable rows;
  reset_symbol_table(rows);
  int row = 0;
  // Going from the highest count down gives the rows in falling probability. For AAAB with m = 3
  // they are 0.75, 0.25 and the escape row's 0.
  for (int count = n; count >= 1; --count) {
    for (int same = 0; same < counts.symbols_with[count]; ++same) {
      rows.rows[++row].probability = static_cast<long double>(count) / static_cast<long double>(n);
    }
  }
  if (row < m) rows.rows[++row].probability = 0;
  CodeBook words;
  fill_code_book(words, ' ');
  huffman_code(rows, words, m);
  for (int r = 1; r <= m; ++r) {
    std::uint32_t word = 0;
    // The first digit ends up highest, so 011 becomes 3; the length goes along separately because
    // leading zeros would be lost.
    for (int i = 1; i <= words.lengths[r]; ++i) word = word << 1 | (words.words[r][i] == '1' ? 1 : 0);
    items[r] = window_coder::item_of(word, static_cast<std::uint32_t>(words.lengths[r]));
  }
}

}  // namespace window_reference
