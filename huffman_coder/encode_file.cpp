#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "coding_core/alphabet.h"
#include "huffman_coder.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/fatal.h"
#include "runtime/field_output.h"
#include "runtime/file_identity.h"

namespace huffman_coder {

namespace {

using coding_core::kAlphabetSize;
using runtime::console_write_line;
using runtime::Real;
using runtime::to_cp866;

constexpr long double kFullStopCode = '.';

// What the coded file receives for each of the 256 byte values. The row
// search depends on nothing but the byte, so it is made once per value here
// instead of once per character of the text. Each word sits in a slot of
// fixed size, so that copying it takes a few moves of fixed width instead of
// a loop over its characters.
struct ByteWords {
  static constexpr int kShort = 16;  // most words and their blank fit this
  static constexpr int kSlot = 48;
  alignas(16) char chars[256][kSlot];
  int lengths[256];
};

// A word and its blank take at most 38 characters: the codes of a table are
// distinct, so at most one row matches a byte.
static_assert(coding_core::kWordPositions + 1 <= ByteWords::kSlot);

// Appends the word of the table row and the blank after it; a row after the
// used symbols has neither.
void append(ByteWords& words, int byte, const CoderRun& run, int row) {
  if (row < 1 || row > run.used_symbols) return;
  for (char c : run.words.word(row)) {
    if (words.lengths[byte] < ByteWords::kSlot) words.chars[byte][words.lengths[byte]++] = c;
  }
  if (words.lengths[byte] < ByteWords::kSlot) words.chars[byte][words.lengths[byte]++] = ' ';
}

void find_byte_words(const CoderRun& run, ByteWords& words) {
  int fallback_row = 0;
  for (int row = 1; row <= kAlphabetSize; ++row) {
    if (run.table.rows[row].code == kFullStopCode) fallback_row = row;
  }
  for (int c = 0; c < 256; ++c) {
    const long double u = coding_core::upper_case_latin(static_cast<unsigned char>(c));
    words.lengths[c] = 0;
    bool matched = false;
    // The search does not stop at a match.
    for (int row = 1; row <= run.used_symbols; ++row) {
      if (run.table.rows[row].code == u) {
        append(words, c, run, row);
        matched = true;
      }
    }
    if (!matched) append(words, c, run, fallback_row);
  }
}

// The words of every pair of byte values whose two words and blanks fit in
// 16 characters together, as most pairs of a text do: coding a text two
// characters at a time halves the moves per character. Only the pairs of the
// byte values that the census saw are filled, every other pair taking its
// two words one at a time, as a pair does whose words do not fit.
struct PairWords {
  static constexpr int kSlot = 16;
  alignas(16) char chars[256 * 256][kSlot];
  std::uint8_t lengths[256 * 256];  // 0: the pair is coded a word at a time
};

void find_pair_words(const ByteWords& words, const std::array<std::int64_t, 256>& byte_counts, PairWords& pairs) {
  std::memset(pairs.lengths, 0, sizeof pairs.lengths);
  int seen[256];
  int count = 0;
  for (int c = 0; c < 256; ++c) {
    if (byte_counts[static_cast<std::size_t>(c)] != 0) seen[count++] = c;
  }
  for (int i = 0; i < count; ++i) {
    const int first = seen[i];
    for (int j = 0; j < count; ++j) {
      const int second = seen[j];
      const int length = words.lengths[first] + words.lengths[second];
      if (length > PairWords::kSlot) continue;
      const int pair = first << 8 | second;
      // Copies of fixed width only, through a buffer that holds both words
      // and room behind them: a copy of the word's own length would be a
      // call into the C library for every pair.
      char both[2 * ByteWords::kShort];
      std::memcpy(both, words.chars[first], ByteWords::kShort);
      std::memcpy(both + words.lengths[first], words.chars[second], ByteWords::kShort);
      std::memcpy(pairs.chars[pair], both, PairWords::kSlot);
      pairs.lengths[pair] = static_cast<std::uint8_t>(length);
    }
  }
}

// The length of the coded file: the census read the lines that the coder
// reads, and each character takes its word and blank, each line a line end.
std::uint64_t coded_size(const CoderRun& run, const ByteWords& words) {
  std::uint64_t size = 2 * static_cast<std::uint64_t>(run.line_count);
  for (int c = 0; c < 256; ++c) {
    size += static_cast<std::uint64_t>(run.byte_counts[static_cast<std::size_t>(c)]) *
            static_cast<std::uint64_t>(words.lengths[c]);
  }
  return size;
}

// Puts the word of one character at `end`; returns the new end. The slot is
// copied whole in fixed-width moves, the room behind the word being free.
inline char* put_word(char* end, const ByteWords& words, unsigned char c) {
  std::memcpy(end, words.chars[c], ByteWords::kShort);
  if (words.lengths[c] > ByteWords::kShort) {
    std::memcpy(end + ByteWords::kShort, words.chars[c] + ByteWords::kShort, ByteWords::kSlot - ByteWords::kShort);
  }
  return end + words.lengths[c];
}

// Writes one coded line for every line of the input, each character's word
// followed by the blank that its code string ends with. A line is put
// together in the writer's own buffer, which saves copying it there.
void write_coded_file(runtime::TextReader& input, const ByteWords& words, const PairWords& pairs,
                      runtime::TextWriter& coded) {
  constexpr std::size_t kLongestLine = runtime::LineBuffer::kCapacity * ByteWords::kSlot;
  static_assert(kLongestLine <= runtime::TextWriter::kRoom);
  while (!input.at_end()) {
    char* const start = coded.reserve();
    char* end = start;
    const std::span<const unsigned char> line = input.read_line_view();
    std::size_t i = 0;
    for (; i + 2 <= line.size(); i += 2) {
      const int pair = line[i] << 8 | line[i + 1];
      if (pairs.lengths[pair] != 0) {
        std::memcpy(end, pairs.chars[pair], PairWords::kSlot);
        end += pairs.lengths[pair];
      } else {
        end = put_word(put_word(end, words, line[i]), words, line[i + 1]);
      }
    }
    if (i < line.size()) end = put_word(end, words, line[i]);
    coded.commit(static_cast<std::size_t>(end - start));
    coded.end_line();
  }
}

}  // namespace

// Counts in blocks of 255 characters with 8-bit sums, the longest block that
// they hold, so that the compiler compares many characters at a time. (GCC 12
// at -O3 miscounted an earlier form whose last blocks were of 16 characters;
// tests/huffman_coder/digit_count_test.cpp holds this one to a plain count.)
void count_stretch(const unsigned char* chars, std::size_t size, DigitCounts& counts) {
  constexpr std::size_t kBlock = 255;
  std::size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    std::uint8_t ones = 0;
    std::uint8_t zeros = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
      ones = static_cast<std::uint8_t>(ones + (chars[i + k] == '1'));
      zeros = static_cast<std::uint8_t>(zeros + (chars[i + k] == '0'));
    }
    counts.ones += ones;
    counts.zeros += zeros;
  }
  for (; i < size; ++i) {
    counts.ones += chars[i] == '1';
    counts.zeros += chars[i] == '0';
  }
}

namespace {

// Counts every "0" and "1" of the coded file, however long its lines. The
// line ends hold neither digit, so counting straight through the text, line
// ends and all, sees exactly the characters of every line.
DigitCounts count_digits(runtime::TextReader& coded) {
  DigitCounts counts;
  for (auto text = coded.read_buffered_text(); !text.empty(); text = coded.read_buffered_text()) {
    count_stretch(text.data(), text.size(), counts);
  }
  return counts;
}

}  // namespace

void encode_file(const CoderRun& run) {
  console_write_line(to_cp866("Введите название выходного файла"));
  const std::string output_name = runtime::read_name();
  const std::string input_path = runtime::text_file_path(run.name);
  const std::string output_path = runtime::text_file_path(output_name);

  runtime::TextReader input;
  if (!input.open(input_path)) runtime::fatal_read_error(input_path);
  // Creating the output would empty the input before it is read.
  if (runtime::same_existing_file(input_path, output_path)) {
    console_write_line(to_cp866("Выходной файл совпадает с исходным"));
    return;
  }
  runtime::TextWriter coded;
  coded.create(output_path);

  static ByteWords words;
  static PairWords pairs;
  find_byte_words(run, words);
  find_pair_words(words, run.byte_counts, pairs);
  coded.expect_size(coded_size(run, words));
  write_coded_file(input, words, pairs, coded);
  input.close();
  coded.close();

  runtime::TextReader coded_back;
  if (!coded_back.open(output_path)) runtime::fatal_read_error(output_path);
  const DigitCounts digits = count_digits(coded_back);
  coded_back.close();

  // Whole numbers below 2^40 are exact in a real, so counting in integers and
  // storing once gives the counts that adding 1 to a real each time gives.
  const Real count_ones = static_cast<long double>(digits.ones);
  const Real count_zeros = static_cast<long double>(digits.zeros);
  const Real bits = count_ones + count_zeros;
  const Real p1 = count_ones / bits;
  const Real p0 = count_zeros / bits;
  const long double q1 = p1;
  const long double q0 = p0;
  const Real output_entropy = (q1 * std::log(1 / q1) + q0 * std::log(1 / q0)) / std::log(2.0L);
  console_write_line(to_cp866("Энтропия выходного файла=") + runtime::real_field(output_entropy, 10, 4));
  const char* verdict = output_entropy < run.entropy   ? "Энтропия исходного файла больше энтропии выходного"
                        : output_entropy > run.entropy ? "Энтропия выходного файла больше энтропии исходного"
                                                       : "Энтропии исходного и выходного файла равны";
  console_write_line(to_cp866(verdict));

  const Real compression_ratio = bits / static_cast<long double>(run.total_count) / 8 * 100;
  console_write_line(to_cp866("Коэффициент сжатия данных оптимальным кодом Хаффмана=") +
                     runtime::real_field(compression_ratio, 10, 2) + "%");
  console_write_line();
  runtime::console_write_exit_prompt(to_cp866("Для выхода нажмите ENTER"));
}

}  // namespace huffman_coder
