#include "reference_coder.h"

#include <string>

#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"

namespace window_reference {

namespace {

using namespace coding_core;
using window_coder::WindowState;

SymbolTable table;
CodeBook book;

void start_line_if_full(WindowState& state) {
  if (state.words_on_line >= window_coder::kItemsPerLine) {
    state.output.put("\r\n");
    state.words_on_line = 0;
  }
}

void emit_code_word(WindowState& state, unsigned char symbol, int m) {
  start_line_if_full(state);
  const Real code = upper_case_latin(symbol);
  int k = 1;
  while (table.rows[k].code != code) ++k;
  std::string word;
  for (int p = 1; p <= m; ++p) {
    if (book.words[k][p] != ' ') word += book.words[k][p];
  }
  state.output.put(word);
  state.output.put_char(' ');
  state.bits_written += static_cast<std::int64_t>(word.size());
  ++state.words_on_line;
}

}  // namespace

void reference_code_window_step(WindowState& state) {
  const int n = state.window_length;
  reset_symbol_table(table);
  for (int p = 1; p <= n; ++p) {
    SymbolStat& row = table.rows[classify_symbol(state.window[p])];
    row.count = row.count + 1;
  }
  for (int r = 1; r <= kAlphabetSize; ++r) table.rows[r].probability = table.rows[r].count / static_cast<long double>(n);
  sort_by_probability(table);
  fill_code_book(book, ' ');
  int m = count_used_symbols(table);
  const Real next = upper_case_latin(state.window[n + 1]);
  bool next_has_row = false;
  for (int r = 1; r <= m; ++r) next_has_row = next_has_row || table.rows[r].code == next;
  if (!next_has_row) {
    ++m;
    table.rows[m].count = 0;
    table.rows[m].probability = 0;
    table.rows[m].code = next;
  }
  const int first = state.first_step ? 1 : n + 1;
  if (m == 1) {
    for (int p = first; p <= n + 1; ++p) {
      start_line_if_full(state);
      state.output.put("0 ");
      ++state.words_on_line;
      ++state.bits_written;
    }
    return;
  }
  huffman_code(table, book, m);
  for (int p = first; p <= n + 1; ++p) emit_code_word(state, state.window[p], m);
}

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

void plain_slide_window(WindowState& state) {
  for (int i = 2; i <= state.window_length + 1; ++i) state.window[i - 1] = state.window[i];
}

}  // namespace

window_coder::FillOutcome reference_code_text(WindowState& state) {
  window_coder::FillOutcome outcome = window_coder::FillOutcome::full;
  const int n = state.window_length;
  for (int p = 1; p <= n + 1; ++p) {
    plain_skip_line_ends(state);
    if (state.input.at_end()) {
      if (p == 1) return window_coder::FillOutcome::no_characters;
      state.window_length = p - 1;
      state.window[p] = ' ';
      outcome = window_coder::FillOutcome::short_input;
      break;
    }
    plain_read_window_char(state, p);
  }
  state.first_step = true;
  for (;;) {
    reference_code_window_step(state);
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
    for (int i = 1; i <= words.lengths[r]; ++i) word = word << 1 | (words.words[r][i] == '1' ? 1 : 0);
    items[r] = window_coder::item_of(word, static_cast<std::uint32_t>(words.lengths[r]));
  }
}

}  // namespace window_reference
