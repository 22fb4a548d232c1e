#pragma once
// huffman_coder: the Huffman code of a text over Alphabet38, its code table
// report, and the coded copy of the text with its entropy and compression
// ratio.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "coding_core/code_table.h"
#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "runtime/real.h"

namespace huffman_coder {

// The code book's positions after a word hold the character of code 0.
constexpr char kFillCharacter = '\0';

// Everything one run keeps about its input file, from the census to the code
// words that the coded file is written with.
struct CoderRun {
  std::string name;  // as typed; ".txt" is appended wherever the file is opened
  coding_core::SymbolTable table;
  std::int64_t total_count = 0;
  std::int64_t line_count = 0;
  std::array<std::int64_t, 256> byte_counts{};  // the characters counted, by byte value
  int used_symbols = 0;
  runtime::Real entropy;  // of the source, in bits per symbol
  coding_core::CodeBook book;
  coding_core::CodeWords words;  // of rows 1..used_symbols, as the report shows them
  coding_core::CodeTableSums sums;
};

// Codes the file named by `name` followed by ".txt": the census, the code,
// its report and the coded file, or one message when the file cannot be
// opened, holds no character, or holds a single symbol.
void code_file(std::string_view name);

// Asks for the output name, writes the coded file of `run`'s input (one coded
// line per input line, each word followed by a blank), reads it back and
// reports its entropy and the compression ratio. An output name that names
// the input file itself is refused before anything is created.
void encode_file(const CoderRun& run);

struct DigitCounts {
  std::int64_t ones = 0;
  std::int64_t zeros = 0;
};

// Adds the "1" and "0" characters among chars[0..size) to `counts`; the
// read-back of the coded file counts its digits with it.
void count_stretch(const unsigned char* chars, std::size_t size, DigitCounts& counts);

// The whole dialogue, from the first prompt to the final Enter.
int run_huffman_coder();

}  // namespace huffman_coder
