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

namespace {

// Compared byte by byte: std::array's comparison goes through memcmp, which
// libFuzzer traces on every call.
bool same_key(const StepCodeCache::Key& a, const StepCodeCache::Key& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::size_t slot_of(const StepCodeCache::Key& key) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const std::uint8_t byte : key) hash = (hash ^ byte) * 1099511628211ULL;
  return static_cast<std::size_t>(hash % StepCodeCache::kSlots);
}

}  // namespace

StepCodeCache::StepCodeCache() : slots_(kSlots) {}

const StepCodeCache::StepCode* StepCodeCache::find(const Key& key) const {
  const Slot& slot = slots_[slot_of(key)];
  return slot.used && same_key(slot.key, key) ? &slot.code : nullptr;
}

void StepCodeCache::keep(const Key& key, const StepCode& code) {
  Slot& slot = slots_[slot_of(key)];
  slot.used = true;
  slot.key = key;
  slot.code = code;
}

namespace {

// The sorted table and the code of one step, built from nothing.
void build_step_code(const WindowState& state, int& m) {
  const int n = state.window_length;
  reset_symbol_table(table);
  for (int p = 1; p <= n; ++p) {
    SymbolStat& row = table.rows[classify_symbol(state.window[p])];
    row.count = row.count + 1;
  }
  for (int r = 1; r <= kAlphabetSize; ++r) table.rows[r].probability = table.rows[r].count / static_cast<long double>(n);
  sort_by_probability(table);
  fill_code_book(book, ' ');
  m = count_used_symbols(table);
  const Real next = upper_case_latin(state.window[n + 1]);
  bool next_has_row = false;
  for (int r = 1; r <= m; ++r) next_has_row = next_has_row || table.rows[r].code == next;
  if (!next_has_row) {
    ++m;
    table.rows[m].count = 0;
    table.rows[m].probability = 0;
    table.rows[m].code = next;
  }
  if (m > 1) huffman_code(table, book, m);
}

// What the code of the state's step depends on.
StepCodeCache::Key step_key(const WindowState& state) {
  StepCodeCache::Key key{};
  const int n = state.window_length;
  key[0] = static_cast<std::uint8_t>(n);
  for (int p = 1; p <= n; ++p) ++key[static_cast<std::size_t>(classify_symbol(state.window[p]))];
  // The next symbol has a row when a counted row's symbol is it, as in the
  // table built from nothing.
  const unsigned char next = upper_case_latin(state.window[n + 1]);
  bool next_has_row = false;
  for (int r = 1; r <= kAlphabetSize; ++r) {
    next_has_row = next_has_row || (key[static_cast<std::size_t>(r)] > 0 && alphabet38_char(r) == next);
  }
  key[kAlphabetSize + 1] = next_has_row ? 0 : 1;
  return key;
}

void code_window_step(WindowState& state, StepCodeCache* cache) {
  const int n = state.window_length;
  int m = 0;
  if (cache == nullptr) {
    build_step_code(state, m);
  } else {
    const StepCodeCache::Key key = step_key(state);
    if (const StepCodeCache::StepCode* kept = cache->find(key)) {
      table = kept->table;
      book = kept->book;
      m = kept->m;
      if (key[kAlphabetSize + 1] == 1) table.rows[m].code = upper_case_latin(state.window[n + 1]);
    } else {
      build_step_code(state, m);
      cache->keep(key, {table, book, m});
    }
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
  for (int p = first; p <= n + 1; ++p) emit_code_word(state, state.window[p], m);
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

void plain_slide_window(WindowState& state) {
  for (int i = 2; i <= state.window_length + 1; ++i) state.window[i - 1] = state.window[i];
}

}  // namespace

window_coder::FillOutcome reference_code_text(WindowState& state, StepCodeCache* cache) {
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
