#pragma once
// window_coder: codes a text character by character, each character with a
// Huffman code built from the window of the n characters read just before it
// (n at most 50), and writes the code words, 20 to a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "coding_core/alphabet.h"
#include "runtime/dos_text.h"
#include "runtime/output_cursor.h"

namespace window_coder {

using coding_core::kAlphabetSize;

constexpr int kMaxWindowLength = 50;
constexpr int kItemsPerLine = 20;
// Room for the window's 51 positions to move through as it slides.
constexpr int kWindowRoom = 4096;

// The census of the window, seen as the table sort_by_probability makes of
// it: rows in decreasing count, equal counts in alphabet order. It follows
// the window as it slides, one count going down and one going up, each in a
// few operations, so that a step neither counts nor sorts the window again.
struct WindowCensus {
  std::uint8_t counts[kAlphabetSize + 1];  // by Alphabet38 index
  // Bit s of with_count[c] is set when symbol s has count c; within a count
  // the rows follow the bits upwards.
  std::uint64_t with_count[kMaxWindowLength + 1];
  // The first sorted row of count c: one more than the symbols counted more often.
  std::uint8_t first_row[kMaxWindowLength + 1];
  // The key of the window's code without the escape row (window_key.h).
  std::uint64_t key;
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
  WindowState() = default;
  WindowState(const WindowState&) = delete;  // `window` points into the record itself
  WindowState& operator=(const WindowState&) = delete;

  std::string source_name;  // as typed, without ".txt"
  std::string target_name;
  int window_length = 0;  // n, 1..50 once accepted
  // Positions 1..n: the window, oldest character first; n + 1: the next
  // symbol. The positions are a view into window_room that moves on by one
  // place for each slide, so that sliding copies no characters until the
  // view reaches the end of the room.
  unsigned char window_room[kWindowRoom] = {};
  unsigned char* window = window_room;
  bool first_step = true;  // the step codes the whole window, not the next symbol alone
  std::int64_t chars_read = 0;
  std::int64_t bits_written = 0;
  std::int64_t words_on_line = 0;  // the items on the current line
  runtime::TextReader input;
  ReadAhead ahead;
  // The coded file; its items are built in place in the writer's buffer, so
  // that an item costs the copy of a few bytes rather than a call into the
  // writer.
  runtime::TextWriter output_file;
  runtime::OutputCursor output{output_file};
  WindowCensus census;
};

// The whole program: the dialogue, the coding and the final Enter.
int run_window_coder();

enum class FillOutcome { full, short_input, no_characters };
// The first fill of positions 1..n+1, then the census of the window. When the
// text ends first, the window shrinks to the characters read and a blank
// becomes the next symbol.
FillOutcome first_fill(WindowState& state);

// The steps over a filled window until the text ends.
void code_window_text(WindowState& state);

// Counts positions 1..n of the window into the census and orders its rows.
void take_census(WindowState& state);
// Codes one step: in the first step (first_step) positions 1..n and the next
// symbol, in every later one the next symbol alone, all by the code that the
// step planner finds or builds for the window. Relies on the census of the
// window.
void code_window_step(WindowState& state);

// What the coding does at each step, for showing it step by step.
struct WindowSteps {
  struct Row {
    unsigned char symbol;  // its displayed character; 0 for the escape row
    int count;             // in the window
    std::string word;
  };
  struct Step {
    std::int64_t position;  // the coded character's number in the text (line ends not counted)
    std::string window;     // positions 1..n, oldest first, as stored
    unsigned char next;     // the character coded (the first step codes the window too)
    std::vector<Row> rows;  // the code of the window: rows 1..m (index 0 unused)
    int row;                // the next character's row; the escape row m when the window lacks it
    std::string written;    // the words written, each followed by a blank
  };
  std::int64_t first = 1;   // the steps kept: those whose position is first..first + count - 1
  std::int64_t count = 0;
  std::vector<Step> steps;
};

// code_window_text one step at a time, recording the steps of `steps`'
// range: the same steps and words, built apart from the program's loop.
void code_window_text_recorded(WindowState& state, WindowSteps& steps);

}  // namespace window_coder
