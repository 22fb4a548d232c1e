#pragma once
// window_coder: codes a text character by character, each character with a
// Huffman code built from the window of the n characters read just before it
// (n at most 50), and writes the code words, 20 to a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "coding_core/alphabet.h"
#include "runtime/dos_text.h"

namespace window_coder {

using coding_core::kAlphabetSize;

constexpr int kMaxWindowLength = 50;
// Positions 1..n of the window and n + 1, the next symbol.
constexpr int kWindowPositions = kMaxWindowLength + 1;
constexpr int kItemsPerLine = 20;
// The bytes that decide a step's code: the window length, the number of rows
// the code covers, and the count of each sorted row.
constexpr int kCodeKeyBytes = 2 + kAlphabetSize;

// The census of the window in the row order that sort_by_probability gives
// it: decreasing counts, equal counts in alphabet order. It follows the
// window as it slides (one count goes down, one goes up), so that a step
// neither counts nor sorts the window again.
struct WindowCensus {
  // key[0]: the window length; key[1]: the rows the step's code covers, set by
  // the step; key[1 + r]: the count of sorted row r (0 past the used rows).
  alignas(8) std::uint8_t key[kCodeKeyBytes];
  std::uint8_t counts[kAlphabetSize + 1];     // by Alphabet38 index
  std::uint8_t symbol_at[kAlphabetSize + 1];  // the Alphabet38 index of each sorted row
  std::uint8_t row_of[kAlphabetSize + 1];     // the sorted row of each Alphabet38 index
  int used_rows;                              // rows whose count is not 0
};

// Characters read ahead from the current line of the input, so that the
// coder does not go to the reader for every character. Never holds a line end.
struct ReadAhead {
  static constexpr std::size_t kCapacity = 4096;
  unsigned char chars[kCapacity];
  std::size_t position = 0;
  std::size_t length = 0;
};

// The program's one state record, alive for the whole run.
struct WindowState {
  std::string source_name;  // as typed, without ".txt"
  std::string target_name;
  int window_length = 0;  // n, 1..50 once accepted
  // Positions 1..n: the window, oldest character first; n + 1: the next symbol.
  unsigned char window[kWindowPositions + 1] = {};
  char step_mode = 'y';  // 'y' for the first step only
  std::int64_t chars_read = 0;
  std::int64_t bits_written = 0;
  std::int64_t words_on_line = 1;  // one more than the items on the current line
  runtime::TextReader input;
  ReadAhead ahead;
  runtime::TextWriter output;
  WindowCensus census;
};

// The whole program: the dialogue, the coding and the final Enter.
int run_window_coder();

// Skips line ends and empty lines: afterwards the input is at its end or in
// front of an ordinary character.
void skip_line_ends(WindowState& state);
// True when no character of the text is left.
bool input_at_end(WindowState& state);
// Reads the next character into window position p, counting it; every
// character outside the blank, the digits and the Latin letters becomes '.'.
// Call after skip_line_ends, with the input not at its end.
void read_window_char(WindowState& state, int p);
// Moves positions 2..n+1 one place towards the front; the census follows.
void slide_window(WindowState& state);

enum class FillOutcome { full, short_input, no_characters };
// The first fill of positions 1..n+1, then the census of the window. When the
// text ends first, the window shrinks to the characters read and a blank
// becomes the next symbol.
FillOutcome first_fill(WindowState& state);

using StepCoder = void (*)(WindowState&);
// The steps over a filled window until the text ends, each step coded by
// `step` (the program's own coder unless a test passes another).
void code_window_text(WindowState& state, StepCoder step);

// Counts positions 1..n of the window into the census and orders its rows.
void take_census(WindowState& state);
// Codes the symbols that step_mode selects: the whole first window and its
// next symbol, or the next symbol alone. Relies on the census of the window.
void code_window_step(WindowState& state);
// Writes one item, the word and a blank, after a line end when the current
// line already holds 20 items.
void emit_code_word(WindowState& state, std::string_view word);

}  // namespace window_coder
