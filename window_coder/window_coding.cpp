// The coding of the text: reading it into the window, sliding the window and
// one coding step per character. A step's code depends on nothing but the
// sorted counts of the window (n is their sum) and whether the escape row is
// added, so the census is carried from step to step, and every code that has
// been built is kept under its key (window_key.h) in the store
// (code_store.h) and reused while the key comes back.
//
// The store is larger than the caches, so a look-up would wait for memory at
// almost every step on a text with many different windows. The coder works
// one output line, 20 steps, at a time instead: it plans the next line's
// steps (census, key, row, and a request for the key's set from memory)
// before it codes the line planned the time before, whose sets have had
// those 20 steps to arrive. Lines end exactly where a planned line ends, so
// the items of a line are put without a test for its end.
//
// Everything a step runs is in this one file and code_store.h, so that it is
// inlined into the loop over the text; only building a code not yet kept
// (code_building.cpp), a call every few dozen steps at most, is elsewhere.
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <span>

#include "code_building.h"
#include "code_store.h"
#include "runtime/cpu_dispatch.h"
#include "runtime/huge_pages.h"
#include "window_coder.h"
#include "window_key.h"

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

// What the census looks up at every step, in one table so that one register
// reaches it all: each symbol's bit and the bits below it (looked up rather
// than shifted into place, which takes three instructions here), and the
// key's weights (window_key.h).
struct CensusTables {
  std::uint64_t bit[kAlphabetSize + 1];
  std::uint64_t below[kAlphabetSize + 1];
  std::uint64_t count_up[kMaxWindowLength];
  std::uint64_t escape;
  constexpr CensusTables() : bit(), below(), count_up(), escape(kKeyWeights.escape) {
    for (int s = 0; s <= kAlphabetSize; ++s) {
      bit[s] = std::uint64_t{1} << s;
      below[s] = bit[s] - 1;
    }
    for (int c = 0; c < kMaxWindowLength; ++c) count_up[c] = kKeyWeights.count_up[c];
  }
};
constexpr CensusTables kCensusTables;

// The machines the program is built for need not have an instruction for it:
// the loop over the text is built twice (code_window_text), and the copy that
// uses the instruction runs where the processor has it.
int bits_set(std::uint64_t x) { return std::popcount(x); }

// The symbol's row among those of its count.
int row_of(const WindowCensus& census, int symbol) {
  const int count = census.counts[symbol];
  return census.first_row[count] + bits_set(census.with_count[count] & kCensusTables.below[symbol]);
}

// One more of the symbol: the rows of its old count start one row later.
// The symbol's bit is known to be in the set of its old count and not in
// that of its new one, so that flipping it in both moves it.
// The counts and symbols are unsigned (std::size_t) so that they index the
// tables as they are loaded, with no widening of a sign first.
[[gnu::always_inline]] inline void count_in(WindowCensus& census, std::uint64_t& key, std::size_t symbol) {
  const std::size_t count = census.counts[symbol];
  ++census.first_row[count];
  census.with_count[count] ^= kCensusTables.bit[symbol];
  census.with_count[count + 1] ^= kCensusTables.bit[symbol];
  census.counts[symbol] = static_cast<std::uint8_t>(count + 1);
  key += kCensusTables.count_up[count];
}

// One less of the symbol: the rows of its new count start one row earlier.
[[gnu::always_inline]] inline void count_out(WindowCensus& census, std::uint64_t& key, std::size_t symbol) {
  const std::size_t count = census.counts[symbol];
  --census.first_row[count - 1];
  census.with_count[count] ^= kCensusTables.bit[symbol];
  census.with_count[count - 1] ^= kCensusTables.bit[symbol];
  census.counts[symbol] = static_cast<std::uint8_t>(count - 1);
  key -= kCensusTables.count_up[count - 1];
}

// The codes built so far (code_store.h): 8 MB and 256 KB, in the program's
// zeroed storage, so that the pages of sets never used are never touched.
// The narrow store begins at a huge page: unaligned, its first stretch up to
// a 2 MB boundary (a quarter of it, say) would be in pages of 4 KB, each a
// miss of the translations at almost every look-up there. (Where there are
// no huge pages, its sets' own alignment is the stricter.)
alignas(NarrowStore) alignas(runtime::kHugePageAlignment) NarrowStore narrow_store;
WideStore wide_store;

// The narrow store in huge pages where the system has them: its 2048 pages
// of 4 KB would need more translations than the processor keeps at hand.
// Asked once, before the first code is stored.
void ask_for_huge_pages() {
  static const bool asked = (runtime::prefer_huge_pages(&narrow_store, sizeof narrow_store), true);
  (void)asked;
}

// A step as the census sees it, planned ahead of its coding: the key of its
// code, the number of rows m of the code (the escape row included) and the
// row whose item codes the next symbol.
struct PlannedStep {
  std::uint64_t key;
  const NarrowStore::Set* set;  // the key's set in the narrow store, asked for from memory
  std::uint8_t m;
  std::uint8_t row;
};

// Plans the step of the next symbol over the window whose census `census`
// is, and asks for its code's set from memory. A symbol not in the window
// has count 0 and takes the escape row m, the row after those in use.
[[gnu::always_inline]] inline PlannedStep plan_step(const WindowCensus& census, std::uint64_t key, std::size_t next) {
  const std::size_t count = census.counts[next];
  const bool in_window = count != 0;
  const int m = census.first_row[0] - (in_window ? 1 : 0);
  const int row_in_window = census.first_row[count] + bits_set(census.with_count[count] & kCensusTables.below[next]);
  const std::uint64_t step_key = key + (in_window ? 0 : kCensusTables.escape);
  const PlannedStep step = {step_key, &narrow_store.set_of(step_key), static_cast<std::uint8_t>(m),
                            static_cast<std::uint8_t>(in_window ? row_in_window : m)};
  // The narrow set is asked for in any case: the coding looks there first
  // (a wide code is never found in it).
  prefetch_set(*step.set);
  if (m > kNarrowRows) [[unlikely]] prefetch_set(wide_store.set_of(step.key));
  return step;
}

// The item of a planned step's next symbol, from the stored code of its key
// or from one built now; `counts_of_window` gives the window's counts for
// that, called only when the code has to be built.
template <typename Store, typename CountsOfStepWindow>
[[gnu::always_inline]] inline std::uint8_t stored_item(Store& store, const PlannedStep& step, int n,
                                                       const CountsOfStepWindow& counts_of_window) {
  auto& set = store.set_of(step.key);
  auto* code = stored_code(set, step.key);
  if (code == nullptr) [[unlikely]] code = store_new_code(set, step.key, counts_of_window(), n, step.m);
  return code->item[step.row - 1];
}

template <typename CountsOfStepWindow>
[[gnu::noinline]] std::uint8_t wide_item(const PlannedStep& step, int n, const CountsOfStepWindow& counts_of_window) {
  return stored_item(wide_store, step, n, counts_of_window);
}

template <typename CountsOfStepWindow>
[[gnu::always_inline]] inline std::uint8_t planned_item(const PlannedStep& step, int n,
                                                        const CountsOfStepWindow& counts_of_window) {
  if (step.m > kNarrowRows) [[unlikely]] return wide_item(step, n, counts_of_window);
  return stored_item(narrow_store, step, n, counts_of_window);
}

// What an item puts out: the word's characters, then its blank, and the
// number of characters that makes. The eight characters are copied whole,
// the ones after the blank being written over by the next item.
struct ItemTexts {
  char chars[256][8];
  std::uint8_t put[256];
  constexpr ItemTexts() : chars(), put() {
    for (int item = 1; item < 256; ++item) {
      const int word_length = kLongestWord - std::countr_zero(static_cast<unsigned>(item));
      for (int i = 0; i < 8; ++i) chars[item][i] = (item >> (7 - i) & 1) != 0 ? '1' : '0';
      chars[item][word_length] = ' ';
      put[item] = static_cast<std::uint8_t>(word_length + 1);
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

// The most an item takes: eight characters copied.
constexpr std::ptrdiff_t kItemRoom = 8;
// The most a line's items take with the line end before them.
constexpr std::ptrdiff_t kLineRoom = 2 + kItemRoom * kItemsPerLine;

// Room for `size` more bytes in the output.
[[gnu::always_inline]] inline void make_room(WindowState& state, Progress& progress, std::ptrdiff_t size) {
  if (progress.out_end - progress.out < size) {
    state.output.set_cursor(progress.out);
    progress.out = state.output.room(static_cast<std::size_t>(size));
    progress.out_end = state.output.end();
  }
}

// Puts the item of a code word, the word and a blank, into room made for it.
[[gnu::always_inline]] inline void put_item(Progress& progress, std::uint8_t item) {
  std::memcpy(progress.out, kItemTexts.chars[item], 8);
  progress.out += kItemTexts.put[item];
}

// Writes the item of a code word after a line end when the current line
// already holds 20 items.
void emit_code_word(WindowState& state, Progress& progress, std::uint8_t item) {
  make_room(state, progress, 2 + kItemRoom);
  if (progress.words_on_line >= kItemsPerLine) {
    *progress.out++ = '\r';
    *progress.out++ = '\n';
    progress.words_on_line = 0;
  }
  put_item(progress, item);
  progress.bits_written += kItemTexts.put[item] - 1;
  ++progress.words_on_line;
}

// Skips line ends and empty lines: afterwards the input is at its end or in
// front of an ordinary character.
void skip_line_ends(WindowState& state, Progress& progress) {
  if (progress.ahead_position < progress.ahead_length) return;
  for (;;) {
    progress.ahead_position = 0;
    progress.ahead_length = state.input.read_line_stretch(state.ahead.chars, ReadAhead::kCapacity);
    if (progress.ahead_length > 0 || state.input.at_end()) return;
    state.input.skip_line_end();
  }
}

// True when no character of the text is left.
bool input_at_end(WindowState& state, const Progress& progress) {
  return progress.ahead_position == progress.ahead_length && state.input.at_end();
}

// Reads the next character into window position p, counting it. Call after
// skip_line_ends, with the input not at its end.
void read_window_char(WindowState& state, Progress& progress, int p) {
  progress.window[p] = kStoredChars.of[state.ahead.chars[progress.ahead_position++]];
  ++progress.chars_read;
}

// The symbols of the text's last 128 characters, by the character's place
// in the text: enough for the window of every step planned and not yet
// coded, 50 + 2 lines of 20 back.
struct SymbolRing {
  static constexpr std::uint32_t kSize = 128;
  std::uint8_t symbol[kSize];
  std::uint8_t& operator[](std::uint32_t place) { return symbol[place % kSize]; }
  std::uint8_t operator[](std::uint32_t place) const { return symbol[place % kSize]; }
};
static_assert(SymbolRing::kSize >= kMaxWindowLength + 2 * kItemsPerLine + 1, "the ring holds every pending window");

// One output line's steps, planned: the place in the text of the first
// one's next symbol, the counts of the first one's window (the census's, as
// the line's planning began) and the steps.
struct PlannedLine {
  std::uint32_t first_place;
  int steps;
  std::uint8_t first_counts[kAlphabetSize + 1];
  PlannedStep step[kItemsPerLine];
};

// How many symbols of the window of step s of the line have each count: the
// counts of the line's first window moved on by the s slides after it. For
// a code built after the census has moved on.
CountsOfWindow counts_of_step(const PlannedLine& line, int s, const SymbolRing& ring, int n) {
  std::uint8_t count_of[kAlphabetSize + 1];
  std::memcpy(count_of, line.first_counts, sizeof count_of);
  for (std::uint32_t place = line.first_place; place != line.first_place + static_cast<std::uint32_t>(s); ++place) {
    --count_of[ring[place - static_cast<std::uint32_t>(n)]];
    ++count_of[ring[place]];
  }
  CountsOfWindow counts = {};
  for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) ++counts.symbols_with[count_of[symbol]];
  return counts;
}

// How many symbols of the window have each count, from its census.
CountsOfWindow counts_in_census(const WindowCensus& census, int n) {
  CountsOfWindow counts = {};
  for (int count = 1; count <= n; ++count) counts.symbols_with[count] = static_cast<std::uint8_t>(bits_set(census.with_count[count]));
  return counts;
}

// The item of the step of the character at `place`, whose code was not found
// where the step looked first: a wide code, or one to be built.
[[gnu::noinline]] std::uint8_t item_looked_up_further(const PlannedLine& line, int s, const SymbolRing& ring, int n) {
  return planned_item(line.step[s], n, [&] { return counts_of_step(line, s, ring, n); });
}

// The symbol of every byte as the loop over the text reads it straight from
// the reader's buffer, line ends included: as kSymbolOfByte, but a carriage
// return is kLineEnd.
constexpr std::size_t kLineEnd = 0;
struct StepSymbolOfByte {
  std::uint8_t of[256];
  StepSymbolOfByte() : of() {
    for (int c = 0; c < 256; ++c) of[c] = kSymbolOfByte.of[c];
    of[static_cast<unsigned char>('\r')] = kLineEnd;
  }
};
const StepSymbolOfByte kStepSymbolOfByte;

// The bytes of the text not yet read, as far as the reader's buffer holds
// them: the line ends are the loop's to skip (a carriage return and one line
// feed directly after it).
struct TextBytes {
  const unsigned char* next;
  const unsigned char* end;
};

// The text's next bytes from the reader; none at the end of the text.
[[gnu::noinline]] TextBytes next_text_bytes(WindowState& state) {
  const std::span<const unsigned char> bytes = state.input.read_buffered_text();
  return {bytes.data(), bytes.data() + bytes.size()};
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
      census.with_count[count] |= kCensusTables.bit[symbol];
      census.key += kKeyWeights.of_count[count];
      ++row;
    }
  }
}

void code_window_step(WindowState& state) {
  const int n = state.window_length;
  Progress progress = progress_of(state);
  const WindowCensus& census = state.census;
  const PlannedStep step = plan_step(census, census.key, symbol_of(progress.window[n + 1]));
  const auto counts = [&] { return counts_in_census(census, n); };
  if (state.first_step) {
    // Positions 1..n are coded by the same code as the next symbol.
    for (int p = 1; p <= n; ++p) {
      PlannedStep in_window = step;
      in_window.row = static_cast<std::uint8_t>(row_of(census, symbol_of(progress.window[p])));
      emit_code_word(state, progress, planned_item(in_window, n, counts));
    }
  }
  emit_code_word(state, progress, planned_item(step, n, counts));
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
  ask_for_huge_pages();
  state.first_step = true;
  code_window_step(state);
  state.first_step = false;
  // Everything the loop changes at every step is a local of its own, whose
  // address is never taken: the bytes the loop writes (the output, the
  // counts) cannot be taken for it, and it stays in a register.
  const int n = state.window_length;
  const Progress start = progress_of(state);
  // The characters left in the read-ahead first (they hold no line end),
  // then the reader's buffer.
  TextBytes text = {state.ahead.chars + start.ahead_position, state.ahead.chars + start.ahead_length};
  char* out = start.out;
  char* out_end = start.out_end;
  std::int64_t chars_read = start.chars_read;
  std::int64_t bits_written = start.bits_written;
  std::int64_t words_on_line = start.words_on_line;
  WindowCensus census = state.census;
  std::uint64_t key = census.key;
  bool text_left = true;

  // Positions 1..n+1 of the window are the text's first characters (the
  // next symbol of a text shorter than the window is a blank of no place,
  // but no step follows it).
  SymbolRing ring;
  for (int p = 1; p <= n + 1; ++p) ring[static_cast<std::uint32_t>(p)] = static_cast<std::uint8_t>(symbol_of(start.window[p]));
  std::uint32_t place = static_cast<std::uint32_t>(n + 1);  // of the last character read

  // The census follows the window past the character at `place`.
  const auto slide = [&] {
    // When the same symbol leaves and enters, the two leave the census as it was.
    count_out(census, key, ring[place - static_cast<std::uint32_t>(n)]);
    count_in(census, key, ring[place]);
  };

  // Reads up to `steps` more characters and plans their steps.
  const auto plan_line = [&](PlannedLine& line, int steps) {
    line.first_place = place + 1;
    std::memcpy(line.first_counts, census.counts, sizeof line.first_counts);
    PlannedStep* planned = line.step;
    PlannedStep* const last = line.step + steps;
    while (planned != last) {
      if (text.next == text.end) [[unlikely]] {
        text = next_text_bytes(state);
        if (text.next == text.end) {
          text_left = false;
          break;
        }
      }
      const std::size_t next = kStepSymbolOfByte.of[*text.next++];
      if (next == kLineEnd) [[unlikely]] {
        if (text.next == text.end) text = next_text_bytes(state);
        if (text.next != text.end && *text.next == '\n') ++text.next;
        continue;
      }
      ++place;
      ring[place] = static_cast<std::uint8_t>(next);
      *planned++ = plan_step(census, key, next);
      slide();
    }
    line.steps = static_cast<int>(planned - line.step);
    chars_read += line.steps;
  };

  // Codes a planned line's steps, after a line end when the current line is
  // full.
  const auto code_line = [&](const PlannedLine& line) {
    if (out_end - out < kLineRoom) {
      state.output.set_cursor(out);
      out = state.output.room(kLineRoom);
      out_end = state.output.end();
    }
    if (words_on_line >= kItemsPerLine) {
      *out++ = '\r';
      *out++ = '\n';
      words_on_line = 0;
    }
    char* const line_start = out;
    const int steps = line.steps;
    for (const PlannedStep* step = line.step; step != line.step + steps; ++step) {
      // A wide code is never in the narrow store: its key is not found there.
      const NarrowCode* const code = stored_code(*step->set, step->key);
      const std::uint8_t item = code != nullptr ? code->item[step->row - 1]
                                                : item_looked_up_further(line, static_cast<int>(step - line.step), ring, n);
      std::memcpy(out, kItemTexts.chars[item], 8);
      out += kItemTexts.put[item];
    }
    // Each item is its word and a blank.
    bits_written += (out - line_start) - steps;
    words_on_line += steps;
  };

  slide();
  // The first line planned fills the line the first step left.
  PlannedLine lines[2];
  plan_line(lines[0], kItemsPerLine - static_cast<int>(words_on_line % kItemsPerLine));
  for (int now = 0; lines[now].steps > 0; now ^= 1) {
    PlannedLine& next = lines[now ^ 1];
    next.steps = 0;
    if (text_left) plan_line(next, kItemsPerLine);
    code_line(lines[now]);
  }

  state.ahead.position = state.ahead.length = 0;
  state.output.set_cursor(out);
  state.chars_read = chars_read;
  state.bits_written = bits_written;
  state.words_on_line = words_on_line;
  census.key = key;
  state.census = census;
}

namespace {

// The word of `item` and the blank after it.
std::string_view item_text(std::uint8_t item) { return {kItemTexts.chars[item], kItemTexts.put[item]}; }

bool kept(const WindowSteps& steps, std::int64_t position) {
  return position >= steps.first && position < steps.first + steps.count;
}

// The step's window and code, as the census and the store have them: each
// row's symbol by row_of, each row's word from the code the step is coded
// with.
template <typename Counts>
WindowSteps::Step recorded_step(const WindowCensus& census, const unsigned char* window, int n,
                                const PlannedStep& step, const Counts& counts, std::int64_t position) {
  WindowSteps::Step recorded;
  recorded.position = position;
  recorded.window.assign(reinterpret_cast<const char*>(window + 1), static_cast<std::size_t>(n));
  recorded.next = window[n + 1];
  recorded.row = step.row;
  recorded.rows.resize(static_cast<std::size_t>(step.m) + 1);
  for (int symbol = 1; symbol <= kAlphabetSize; ++symbol) {
    if (census.counts[symbol] == 0) continue;
    WindowSteps::Row& row = recorded.rows[static_cast<std::size_t>(row_of(census, symbol))];
    row.symbol = coding_core::alphabet38_char(symbol);
    row.count = census.counts[symbol];
  }
  for (int row = 1; row <= step.m; ++row) {
    PlannedStep of_row = step;
    of_row.row = static_cast<std::uint8_t>(row);
    recorded.rows[static_cast<std::size_t>(row)].word = std::string(item_text(planned_item(of_row, n, counts)));
    recorded.rows[static_cast<std::size_t>(row)].word.pop_back();
  }
  return recorded;
}

}  // namespace

void code_window_text_recorded(WindowState& state, WindowSteps& steps) {
  const int n = state.window_length;
  WindowCensus& census = state.census;
  const auto counts = [&] { return counts_in_census(census, n); };
  {
    // The first step codes positions 1..n and the next symbol by one code.
    const PlannedStep step = plan_step(census, census.key, symbol_of(state.window[n + 1]));
    if (kept(steps, state.chars_read)) {
      WindowSteps::Step& recorded =
          steps.steps.emplace_back(recorded_step(census, state.window, n, step, counts, state.chars_read));
      for (int p = 1; p <= n; ++p) {
        recorded.written += recorded.rows[static_cast<std::size_t>(row_of(census, symbol_of(state.window[p])))].word + " ";
      }
      recorded.written += recorded.rows[step.row].word + " ";
    }
    state.first_step = true;
    code_window_step(state);
    state.first_step = false;
  }
  Progress progress = progress_of(state);
  for (;;) {
    // The slide: the oldest character leaves the census and the window, the
    // one just coded joins them.
    count_out(census, census.key, symbol_of(progress.window[1]));
    count_in(census, census.key, symbol_of(progress.window[n + 1]));
    if (progress.window + n + 2 >= state.window_room + kWindowRoom) {
      std::memmove(state.window_room, progress.window, static_cast<std::size_t>(n + 2));
      progress.window = state.window_room;
    }
    ++progress.window;
    progress.window[n + 1] = progress.window[n];
    skip_line_ends(state, progress);
    if (input_at_end(state, progress)) break;
    read_window_char(state, progress, n + 1);
    const PlannedStep step = plan_step(census, census.key, symbol_of(progress.window[n + 1]));
    const std::uint8_t item = planned_item(step, n, counts);
    if (kept(steps, progress.chars_read)) {
      WindowSteps::Step& recorded =
          steps.steps.emplace_back(recorded_step(census, progress.window, n, step, counts, progress.chars_read));
      recorded.written = std::string(item_text(item));
    }
    emit_code_word(state, progress, item);
  }
  keep_progress(state, progress);
}

}  // namespace window_coder
