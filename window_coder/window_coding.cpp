// The coding of the text: reading it into the window, sliding the window and
// one coding step per character. A step's code depends on nothing but the
// window length and the sorted counts of the rows it covers (the escape row's
// 0 included), so the census is carried from step to step and every code that
// has been built is kept under those numbers and reused while they repeat.
// Everything a step runs is in this one file, so that it is inlined into the
// loop over the text; only building a code not yet kept (code_building.cpp),
// a call every few dozen steps at most, is elsewhere.
#include <bit>
#include <cstring>

#include "runtime/cpu_dispatch.h"
#include "code_building.h"
#include "window_coder.h"

namespace window_coder {

namespace {

// The Alphabet38 index of every byte, as classify_symbol gives it.
struct SymbolOfByte {
  std::uint8_t of[256];
  SymbolOfByte() : of() {
    for (int c = 0; c < 256; ++c) of[c] = static_cast<std::uint8_t>(coding_core::classify_symbol(static_cast<unsigned char>(c)));
  }
};
const SymbolOfByte kSymbolOfByte;

int symbol_of(unsigned char c) { return kSymbolOfByte.of[c]; }

// The place value of digit c of WindowCensus::count_code in its word, 0 for
// c = 0 (count 0 is not a digit), and what a count going from c to c + 1
// adds to each word. The arithmetic wraps in between but the digits never
// leave their range.
constexpr int kFirstDigitOfSecondWord = 14;
struct CountPlaces {
  std::uint64_t in_word[2][kMaxWindowLength + 1];
  std::uint64_t step_up[kMaxWindowLength][2];
  constexpr CountPlaces() : in_word(), step_up() {
    std::uint64_t place = 1;
    for (int c = 1; c <= kMaxWindowLength; ++c) {
      if (c == kFirstDigitOfSecondWord) place = 1;
      in_word[c < kFirstDigitOfSecondWord ? 0 : 1][c] = place;
      place *= static_cast<std::uint64_t>(kMaxWindowLength / c + 1);
    }
    for (int c = 0; c < kMaxWindowLength; ++c) {
      for (int word = 0; word < 2; ++word) step_up[c][word] = in_word[word][c + 1] - in_word[word][c];
    }
  }
};
constexpr CountPlaces kCountPlaces;

// How many values the digits of counts first..last take together (the
// product of their radices), or 0 when that passes what 64 bits hold.
constexpr std::uint64_t count_code_span(int first, int last) {
  std::uint64_t span = 1;
  for (int c = first; c <= last; ++c) {
    const auto radix = static_cast<std::uint64_t>(kMaxWindowLength / c + 1);
    if (span > ~std::uint64_t{0} / radix) return 0;
    span *= radix;
  }
  return span;
}
static_assert(count_code_span(1, kFirstDigitOfSecondWord - 1) != 0, "counts 1..13 fit the first word");

std::uint64_t symbol_bit(int symbol) { return std::uint64_t{1} << symbol; }

// The machines the program is built for need not have an instruction for it:
// the loop over the text is built twice (code_window_text), and the copy that
// uses the instruction runs where the processor has it.
int bits_set(std::uint64_t x) { return std::popcount(x); }

// One more of the symbol: the rows of its old count start one row later.
[[gnu::always_inline]] inline void count_in(WindowCensus& census, int symbol) {
  const int count = census.counts[symbol];
  ++census.first_row[count];
  census.with_count[count] &= ~symbol_bit(symbol);
  census.with_count[count + 1] |= symbol_bit(symbol);
  census.counts[symbol] = static_cast<std::uint8_t>(count + 1);
  census.count_code[0] += kCountPlaces.step_up[count][0];
  census.count_code[1] += kCountPlaces.step_up[count][1];
}

// One less of the symbol: the rows of its new count start one row earlier.
[[gnu::always_inline]] inline void count_out(WindowCensus& census, int symbol) {
  const int count = census.counts[symbol];
  --census.first_row[count - 1];
  census.with_count[count] &= ~symbol_bit(symbol);
  census.with_count[count - 1] |= symbol_bit(symbol);
  census.counts[symbol] = static_cast<std::uint8_t>(count - 1);
  census.count_code[0] -= kCountPlaces.step_up[count - 1][0];
  census.count_code[1] -= kCountPlaces.step_up[count - 1][1];
}

int used_rows(const WindowCensus& census) { return census.first_row[0] - 1; }

// The sorted row of a symbol that occurs in the window.
int row_of(const WindowCensus& census, int symbol) {
  const int count = census.counts[symbol];
  return census.first_row[count] + bits_set(census.with_count[count] & (symbol_bit(symbol) - 1));
}

// What decides a step's code: the window's count code, the window length
// and the rows the code covers. The second word of the count code needs 46
// bits, so n and m go above them.
constexpr int kKeyWindowShift = 48;
constexpr int kKeyRowsShift = 54;
static_assert(count_code_span(kFirstDigitOfSecondWord, kMaxWindowLength) <= std::uint64_t{1} << kKeyWindowShift,
              "counts 14..50 leave the bits of n free");
static_assert(kMaxWindowLength < 1 << (kKeyRowsShift - kKeyWindowShift), "n fits below m");
static_assert(kAlphabetSize < 1 << (64 - kKeyRowsShift), "m fits the top bits");
struct CodeKey {
  std::uint64_t words[2];
  bool operator==(const CodeKey&) const = default;
  int window_length() const {
    return static_cast<int>(words[1] >> kKeyWindowShift & ((1 << (kKeyRowsShift - kKeyWindowShift)) - 1));
  }
  int rows() const { return static_cast<int>(words[1] >> kKeyRowsShift); }
};

CodeKey key_of(const WindowCensus& census, int n, int m) {
  return {{census.count_code[0], census.count_code[1] | static_cast<std::uint64_t>(n) << kKeyWindowShift |
                                     static_cast<std::uint64_t>(m) << kKeyRowsShift}};
}

// A built code under its key, in one cache line (items: code_building.h).
struct alignas(64) CodeEntry {
  CodeKey key;
  std::uint8_t item_of_row[kAlphabetSize + 1];
  // When the code was last used, by characters read: a new code takes the
  // place of the one of its two used longer ago. Kept in the code's own line
  // so that a hit touches nothing else.
  std::uint32_t last_used;
};
static_assert(sizeof(CodeEntry) == 64, "a code is one cache line");


// 131072 codes, 8 MB: the store stays the same size whatever the text. A
// key has two places, picked by two parts of its hash, and a new code takes
// the one of the two used longer ago. A look-up reads two cache lines at
// most, yet codes that meet in one place can still move to their other: with
// one pair of places shared by every key that meets there, the codes of a few
// much-used keys kept putting each other out (English prose built each of
// its codes ten times over), and sets of four places cost four lines a step.
// A place not yet used has the key 0, which no step has (n is at least 1).
// The tests build the coder once more with 16 places, so that codes are put
// out at almost every step.
#ifndef WINDOW_CODE_STORE_INDEX_BITS
#define WINDOW_CODE_STORE_INDEX_BITS 17
#endif
constexpr int kStoreIndexBits = WINDOW_CODE_STORE_INDEX_BITS;
constexpr int kChoices = 2;
CodeEntry code_store[1 << kStoreIndexBits];

struct CodePlaces {
  CodeEntry* at[kChoices];
};

CodePlaces places_of(const CodeKey& key) {
  const std::uint64_t hash = (key.words[0] ^ (key.words[1] << 7 | key.words[1] >> 57)) * 0x9E3779B97F4A7C15ULL;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kStoreIndexBits) - 1;
  return {{&code_store[hash >> (64 - kStoreIndexBits)], &code_store[hash >> (64 - 2 * kStoreIndexBits) & kMask]}};
}

// The stored code of the key, or nullptr.
CodeEntry* stored_code(const CodePlaces& places, const CodeKey& key) {
  for (CodeEntry* code : places.at) {
    if (code->key == key) return code;
  }
  return nullptr;
}

// The place for a new code: the one used longer ago.
CodeEntry* place_for_new_code(const CodePlaces& places) {
  return places.at[1]->last_used < places.at[0]->last_used ? places.at[1] : places.at[0];
}

[[gnu::noinline]] void build_code(CodeEntry& code, const CountsOfWindow& counts, const CodeKey& key) {
  build_items(counts, key.window_length(), key.rows(), code.item_of_row);
  code.key = key;
}

// What an item puts out: the word's characters, then its blank, and the
// word's length. The eight characters are copied whole, the ones after the
// blank being written over by the next item.
struct ItemTexts {
  char chars[256][8];
  std::uint8_t length[256];
  constexpr ItemTexts() : chars(), length() {
    for (int item = 1; item < 256; ++item) {
      const int word_length = kLongestWord - std::countr_zero(static_cast<unsigned>(item));
      for (int i = 0; i < 8; ++i) chars[item][i] = (item >> (7 - i) & 1) != 0 ? '1' : '0';
      chars[item][word_length] = ' ';
      length[item] = static_cast<std::uint8_t>(word_length);
    }
  }
};
constexpr ItemTexts kItemTexts;

// What the window stores for every byte read: the blank, the digits and the
// Latin letters as read, '.' for every other byte.
struct StoredChars {
  unsigned char of[256];
  constexpr StoredChars() : of() {
    for (int c = 0; c < 256; ++c) {
      const bool kept = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      of[c] = static_cast<unsigned char>(kept ? c : '.');
    }
  }
};
constexpr StoredChars kStoredChars;

// What changes with every character: the window's place in its room, the
// read-ahead position, the output cursor and the counters. The operations
// below work on a local copy, which the bytes they write cannot alias, so
// that it stays in registers; the state holds it between the public
// operations.
struct Progress {
  unsigned char* window;
  std::size_t ahead_position;
  std::size_t ahead_length;
  char* out;
  char* out_end;
  std::int64_t chars_read;
  std::int64_t bits_written;
  std::int64_t words_on_line;
};

Progress progress_of(const WindowState& state) {
  return {state.window,        state.ahead.position, state.ahead.length, state.output.cursor(), state.output.end(),
          state.chars_read, state.bits_written,   state.words_on_line};
}

void keep_progress(WindowState& state, const Progress& progress) {
  state.window = progress.window;
  state.ahead.position = progress.ahead_position;
  state.ahead.length = progress.ahead_length;
  state.output.set_cursor(progress.out);
  state.chars_read = progress.chars_read;
  state.bits_written = progress.bits_written;
  state.words_on_line = progress.words_on_line;
}

// The operations that run once per character, inlined into the loop over the
// text.

// The most an item takes: a line end before it and eight characters copied.
constexpr std::ptrdiff_t kItemRoom = 2 + 8;

// Room for `items` more items in the output.
[[gnu::always_inline]] inline void make_room_for_items(WindowState& state, Progress& progress, int items) {
  if (progress.out_end - progress.out < kItemRoom * items) {
    state.output.set_cursor(progress.out);
    progress.out = state.output.room(static_cast<std::size_t>(kItemRoom * items));
    progress.out_end = state.output.end();
  }
}

// Puts the item of a code word, the word and a blank, after a line end when
// the current line already holds 20 items, into room made for it.
[[gnu::always_inline]] inline void put_item(Progress& progress, std::uint8_t item) {
  if (progress.words_on_line >= kItemsPerLine) {
    *progress.out++ = '\r';
    *progress.out++ = '\n';
    progress.words_on_line = 0;
  }
  const int length = kItemTexts.length[item];
  std::memcpy(progress.out, kItemTexts.chars[item], 8);
  progress.out += length + 1;
  progress.bits_written += length;
  ++progress.words_on_line;
}

// Writes the item of a code word, the word and a blank, after a line end when
// the current line already holds 20 items.
[[gnu::always_inline]] inline void emit_code_word(WindowState& state, Progress& progress, std::uint8_t item) {
  make_room_for_items(state, progress, 1);
  put_item(progress, item);
}

// Moves positions 2..n+1 one place towards the front; the census follows.
// The view moves on in its room; make_room_to_slide has left room for it.
[[gnu::always_inline]] inline void slide_window(WindowState& state, Progress& progress, int n) {
  unsigned char*& window = progress.window;
  // When the same symbol leaves and enters, the two leave the census as it was.
  count_out(state.census, symbol_of(window[1]));
  count_in(state.census, symbol_of(window[n + 1]));
  ++window;
  window[n + 1] = window[n];  // position n + 1 keeps its character until it is read anew
}

// Makes room for `slides` slides of the window's view, moving positions
// 0..n+1 to the front of the room when the view is too near its end.
void make_room_to_slide(WindowState& state, Progress& progress, int n, int slides) {
  if (progress.window + n + 2 + slides <= state.window_room + kWindowRoom) return;
  std::memmove(state.window_room, progress.window, static_cast<std::size_t>(n + 2));
  progress.window = state.window_room;
}

// Skips line ends and empty lines: afterwards the input is at its end or in
// front of an ordinary character.
[[gnu::always_inline]] inline void skip_line_ends(WindowState& state, Progress& progress) {
  if (progress.ahead_position < progress.ahead_length) return;
  for (;;) {
    progress.ahead_position = 0;
    progress.ahead_length = state.input.read_line_stretch(state.ahead.chars, ReadAhead::kCapacity);
    if (progress.ahead_length > 0 || state.input.at_end()) return;
    state.input.skip_line_end();
  }
}

// True when no character of the text is left.
[[gnu::always_inline]] inline bool input_at_end(WindowState& state, const Progress& progress) {
  return progress.ahead_position == progress.ahead_length && state.input.at_end();
}

// Reads the next character into window position p, counting it. Call after
// skip_line_ends, with the input not at its end.
[[gnu::always_inline]] inline void read_window_char(WindowState& state, Progress& progress, int p) {
  progress.window[p] = kStoredChars.of[state.ahead.chars[progress.ahead_position++]];
  ++progress.chars_read;
}

// How many symbols of positions 1..n of a window have each count, counted
// afresh: for a code to be built after the running census has moved on.
CountsOfWindow count_window(const unsigned char* window, int n) {
  std::uint8_t count_of[kAlphabetSize + 1] = {};
  for (int p = 1; p <= n; ++p) ++count_of[symbol_of(window[p])];
  CountsOfWindow counts = {};
  for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) ++counts.symbols_with[count_of[symbol]];
  return counts;
}

// How many steps the census runs ahead of the coding. A code not in the
// first cache levels takes as long to arrive as a few dozen steps take to
// plan, and a few dozen requests for memory can be on their way at once.
constexpr int kStepsAhead = 32;

// A step as the census sees it: the code's key, where the code would be
// stored, and the row whose item codes the next symbol.
struct PlannedStep {
  CodeKey key;
  CodePlaces places;             // where the code may be; at[0] nullptr when the window holds the next symbol alone
  const unsigned char* window;   // positions 1..n of the step's window, for building its code
  int row;                       // the next symbol's row, or the escape row m
};

// Plans the step of the window and next symbol `window`, whose census
// `census` is, and asks for its two places from memory.
[[gnu::always_inline]] inline PlannedStep plan_step(const WindowCensus& census, const unsigned char* window, int n) {
  const int next = symbol_of(window[n + 1]);
  const bool next_in_window = census.counts[next] != 0;
  const int m = used_rows(census) + (next_in_window ? 0 : 1);
  PlannedStep step;
  step.window = window;
  step.row = next_in_window ? row_of(census, next) : m;
  if (m == 1) {
    step.places.at[0] = nullptr;
    return step;
  }
  step.key = key_of(census, n, m);
  step.places = places_of(step.key);
  for (const CodeEntry* code : step.places.at) __builtin_prefetch(code);
  return step;
}

// The code of a planned step: its stored code, or one built now (a place not
// yet used has last_used 0 and is taken first). nullptr when the window holds
// the next symbol alone: no code is built, every symbol is then 0.
[[gnu::always_inline]] inline const CodeEntry* planned_code(const PlannedStep& step, int n, std::uint32_t now) {
  if (step.places.at[0] == nullptr) return nullptr;
  CodeEntry* code = stored_code(step.places, step.key);
  if (code == nullptr) [[unlikely]] {
    code = place_for_new_code(step.places);
    build_code(*code, count_window(step.window, n), step.key);
  }
  code->last_used = now;
  return code;
}

// The item of a planned step's next symbol.
[[gnu::always_inline]] inline std::uint8_t planned_item(const PlannedStep& step, int n, std::uint32_t now) {
  const CodeEntry* code = planned_code(step, n, now);
  return code == nullptr ? item_of(0, 1) : code->item_of_row[step.row];
}

}  // namespace

void take_census(WindowState& state) {
  WindowCensus& census = state.census;
  const int n = state.window_length;
  std::memset(&census, 0, sizeof census);
  for (int p = 1; p <= n; ++p) ++census.counts[symbol_of(state.window[p])];
  int row = 1;
  for (int count = n; count >= 0; --count) {
    census.first_row[count] = static_cast<std::uint8_t>(row);
    for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) {
      if (census.counts[symbol] != count) continue;
      census.with_count[count] |= symbol_bit(symbol);
      census.count_code[0] += kCountPlaces.in_word[0][count];
      census.count_code[1] += kCountPlaces.in_word[1][count];
      ++row;
    }
  }
}

void code_window_step(WindowState& state) {
  const int n = state.window_length;
  Progress progress = progress_of(state);
  const WindowCensus& census = state.census;
  const PlannedStep step = plan_step(census, progress.window, n);
  const auto now = static_cast<std::uint32_t>(progress.chars_read);
  const CodeEntry* code = planned_code(step, n, now);
  if (state.first_step) {
    // Positions 1..n are coded by the same code as the next symbol.
    for (int p = 1; p <= n; ++p) {
      const int row = row_of(census, symbol_of(progress.window[p]));
      emit_code_word(state, progress, code == nullptr ? item_of(0, 1) : code->item_of_row[row]);
    }
  }
  emit_code_word(state, progress, code == nullptr ? item_of(0, 1) : code->item_of_row[step.row]);
  keep_progress(state, progress);
}

FillOutcome first_fill(WindowState& state) {
  const int n = state.window_length;
  Progress progress = progress_of(state);
  FillOutcome outcome = FillOutcome::full;
  for (int p = 1; p <= n + 1; ++p) {
    skip_line_ends(state, progress);
    if (input_at_end(state, progress)) {
      outcome = p == 1 ? FillOutcome::no_characters : FillOutcome::short_input;
      if (p > 1) {
        state.window_length = p - 1;
        progress.window[p] = ' ';
      }
      break;
    }
    read_window_char(state, progress, p);
  }
  keep_progress(state, progress);
  if (outcome != FillOutcome::no_characters) take_census(state);
  return outcome;
}

RUNTIME_CLONED_FOR("popcnt") void code_window_text(WindowState& state) {
  state.first_step = true;
  code_window_step(state);
  state.first_step = false;
  const int n = state.window_length;
  Progress progress = progress_of(state);
  // The census runs kStepsAhead steps ahead of the coding: the steps' codes
  // are asked for from memory while the census goes on, and are there when
  // the steps are coded.
  PlannedStep plan[kStepsAhead];
  for (bool text_left = true; text_left;) {
    make_room_to_slide(state, progress, n, kStepsAhead);
    int planned = 0;
    while (planned < kStepsAhead) {
      slide_window(state, progress, n);
      skip_line_ends(state, progress);
      if (input_at_end(state, progress)) {
        text_left = false;
        break;
      }
      read_window_char(state, progress, n + 1);
      plan[planned++] = plan_step(state.census, progress.window, n);
    }
    const auto now = static_cast<std::uint32_t>(progress.chars_read);
    make_room_for_items(state, progress, planned);
    for (int step = 0; step < planned; ++step) put_item(progress, planned_item(plan[step], n, now));
  }
  keep_progress(state, progress);
}

}  // namespace window_coder
