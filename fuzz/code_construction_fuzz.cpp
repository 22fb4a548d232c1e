// The code constructions on counts that the fuzzer's bytes choose, each held
// to a plain form in whole numbers:
// - huffman_code, as huffman_coder uses it: a prefix code whose Kraft-McMillan
//   sum is exactly 1 and whose cost (the sum of count times length) is that
//   of a textbook Huffman code built with a heap of whole counts;
// - for the counts of a window (at most 50 characters), the window coder's
//   build_items against huffman_code over reals, as its tests hold it;
// - shannon_code: every word l digits long, l the nearest whole number to
//   log2(total / count), the digits those of the count above the row over the
//   total;
// - fano_code: every division that of the whole counts, the longest run of
//   bottom rows whose counts add up to no more than those of the rows above.
//
// The first byte chooses the form: bit 0 a window's counts (1..50 from each
// later byte, while they add up to at most 50), else counts of 1..4096 from
// each later pair of bytes; bit 1 the escape row of a window's code. The
// rows are sorted by decreasing count, as the census leaves them.
//
// The programs' reals round every value they store, so where the whole
// counts tie exactly (a cumulative probability right on a digit's boundary,
// a division into two equal halves) either side of the tie is taken; nowhere
// else can the rounding move a result, the totals staying below 2^18.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "code_building.h"
#include "core_target.h"
#include "coding_core/code_table.h"
#include "coding_core/huffman.h"
#include "coding_core/symbol_census.h"
#include "reference_coder.h"
#include "shannon_fano.h"

namespace {

using coding_core::kAlphabetSize;
using Counts = std::vector<std::uint64_t>;  // by row, from row 1, non-increasing
using Words = std::vector<std::string>;

std::string shown(const Counts& counts) {
  std::string text;
  for (const std::uint64_t c : counts) text += std::to_string(c) + " ";
  return text;
}

[[noreturn]] void fail(const std::string& why, const Counts& counts) {
  std::fprintf(stderr, "counts %s\n%s\n", shown(counts).c_str(), why.c_str());
  std::abort();
}

std::uint64_t sum(const Counts& counts, int first_row, int last_row) {
  std::uint64_t total = 0;
  for (int r = first_row; r <= last_row; ++r) total += counts[static_cast<std::size_t>(r - 1)];
  return total;
}

Words words_of(const coding_core::CodeWords& words, int n) {
  Words out;
  for (int r = 1; r <= n; ++r) out.emplace_back(words.word(r));
  return out;
}

std::uint64_t cost(const Counts& counts, const Words& words) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < words.size(); ++i) total += counts[i] * words[i].size();
  return total;
}

// Empty when the words are a prefix code of 1 to 37 digits each.
std::string prefix_code_fault(const Words& words) {
  Words sorted = words;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].empty() || sorted[i].size() > 37) return "a word of " + std::to_string(sorted[i].size()) + " digits";
    if (sorted[i].find_first_not_of("01") != std::string::npos) return "a word of other characters than digits";
    if (i + 1 < sorted.size() && sorted[i + 1].compare(0, sorted[i].size(), sorted[i]) == 0) {
      return "the word " + sorted[i] + " begins " + sorted[i + 1];
    }
  }
  return "";
}

// The cost of a textbook Huffman code: every merge of the two least counts
// adds their sum.
std::uint64_t huffman_cost(const Counts& counts) {
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> heap(counts.begin(), counts.end());
  std::uint64_t total = 0;
  while (heap.size() > 1) {
    const std::uint64_t a = heap.top();
    heap.pop();
    const std::uint64_t b = heap.top();
    heap.pop();
    total += a + b;
    heap.push(a + b);
  }
  return total;
}

coding_core::SymbolTable table_of(const Counts& counts, std::uint64_t total) {
  coding_core::SymbolTable table;
  coding_core::reset_symbol_table(table);
  for (std::size_t i = 0; i < counts.size(); ++i) table.rows[i + 1].count = static_cast<long double>(counts[i]);
  coding_core::source_entropy(table, static_cast<std::int64_t>(total));
  return table;
}

Words check_huffman(const coding_core::SymbolTable& table, const Counts& counts) {
  const int n = static_cast<int>(counts.size());
  coding_core::SymbolTable working = table;
  coding_core::CodeBook book;
  coding_core::fill_code_book(book, '\0');
  coding_core::huffman_code(working, book, n);
  static coding_core::CodeWords read;
  coding_core::read_code_book(book, '\0', n, read);
  const Words words = words_of(read, n);
  if (const std::string fault = prefix_code_fault(words); !fault.empty()) fail("Huffman: " + fault, counts);
  std::uint64_t kraft = 0;  // in units of 2^-37
  for (const std::string& word : words) kraft += std::uint64_t{1} << (37 - word.size());
  if (kraft != std::uint64_t{1} << 37) fail("Huffman: a Kraft-McMillan sum other than 1", counts);
  if (cost(counts, words) != huffman_cost(counts)) {
    fail("Huffman: a cost of " + std::to_string(cost(counts, words)) + " where the least is " +
             std::to_string(huffman_cost(counts)),
         counts);
  }
  return words;
}

void check_shannon(const coding_core::SymbolTable& table, const Counts& counts, std::uint64_t total) {
  const int n = static_cast<int>(counts.size());
  static shannon_fano::CumulativeColumn cumulative;
  static coding_core::CodeWords words;
  shannon_fano::shannon_code(table, cumulative, words, n);
  std::uint64_t above = 0;  // the counts of the rows above
  for (int r = 1; r <= n; ++r) {
    const std::string word(words.word(r));
    const std::uint64_t c = counts[static_cast<std::size_t>(r - 1)];
    const std::size_t l = word.size();
    const std::string where = "Shannon, row " + std::to_string(r) + ", word \"" + word + "\": ";
    // l is the nearest whole number to log2(T / c) (never a tie, the root of
    // 2 being irrational): c^2 4^l <= 2 T^2 < c^2 4^(l+1).
    if (l > 20) fail(where + "too long", counts);
    if (c * c << 2 * l > 2 * total * total || 2 * total * total >= c * c << (2 * l + 2)) {
      fail(where + "not the nearest length", counts);
    }
    std::uint64_t digits = 0;
    for (const char d : word) digits = digits << 1 | (d == '1' ? 1 : 0);
    const std::uint64_t exact = (above << l) / total;
    const bool on_boundary = (above << l) % total == 0;
    if (word.find_first_not_of("01") != std::string::npos ||
        (digits != exact && !(on_boundary && exact > 0 && digits == exact - 1))) {
      fail(where + "not the digits of " + std::to_string(above) + " / " + std::to_string(total), counts);
    }
    above += c;
  }
}

// The divisions of rows first_row..last_row in whole counts, following the
// program's own division where the counts tie; appends their digits.
void plain_fano(const coding_core::SymbolTable& table, const Counts& counts, int first_row, int last_row,
                Words& words) {
  if (first_row >= last_row) return;
  std::uint64_t upper = sum(counts, first_row, last_row - 1);
  std::uint64_t lower = sum(counts, last_row, last_row);
  int exact = last_row;
  while (lower <= upper && exact > first_row) {
    --exact;
    upper -= counts[static_cast<std::size_t>(exact - 1)];
    lower += counts[static_cast<std::size_t>(exact - 1)];
  }
  const int m = shannon_fano::fano_split(table, first_row, last_row);
  const std::string where = "Fano, rows " + std::to_string(first_row) + ".." + std::to_string(last_row) +
                            " divided after row " + std::to_string(m) + ", not " + std::to_string(exact);
  if (m < first_row || m >= last_row) fail(where + ": outside the rows", counts);
  // The program may stop one row early where the rows m..last_row weigh
  // exactly as much as those above them.
  if (m != exact && !(m > exact && sum(counts, m, last_row) == sum(counts, first_row, m - 1))) fail(where, counts);
  for (int r = first_row; r <= last_row; ++r) words[static_cast<std::size_t>(r - 1)] += r <= m ? '0' : '1';
  plain_fano(table, counts, first_row, m, words);
  plain_fano(table, counts, m + 1, last_row, words);
}

void check_fano(const coding_core::SymbolTable& table, const Counts& counts, const Words& huffman) {
  const int n = static_cast<int>(counts.size());
  static coding_core::CodeWords coded;
  for (int r = 1; r <= kAlphabetSize; ++r) coded.clear(r);
  shannon_fano::fano_code(table, coded, 1, n);
  const Words words = words_of(coded, n);
  Words expected(counts.size());
  plain_fano(table, counts, 1, n, expected);
  for (int r = 1; r <= n; ++r) {
    const std::size_t i = static_cast<std::size_t>(r - 1);
    if (words[i] != expected[i]) fail("Fano, row " + std::to_string(r) + ": " + words[i] + ", not " + expected[i], counts);
  }
  if (const std::string fault = prefix_code_fault(words); !fault.empty()) fail("Fano: " + fault, counts);
  if (cost(counts, words) < cost(counts, huffman)) fail("Fano: a code cheaper than Huffman's", counts);
}

void check_window_code(const Counts& counts, bool with_escape) {
  int n = 0;
  window_coder::CountsOfWindow of_window = {};
  for (const std::uint64_t c : counts) {
    n += static_cast<int>(c);
    ++of_window.symbols_with[c];
  }
  const int m = static_cast<int>(counts.size()) + (with_escape && counts.size() < kAlphabetSize ? 1 : 0);
  if (m < 2) return;
  std::uint8_t built[kAlphabetSize + 1] = {};
  std::uint8_t expected[kAlphabetSize + 1] = {};
  window_coder::build_items(of_window, n, m, built);
  window_reference::reference_items(of_window, n, m, expected);
  for (int r = 1; r <= m; ++r) {
    if (built[r] != expected[r]) {
      fail("window code of " + std::to_string(m) + " rows, row " + std::to_string(r) + ": item " +
               std::to_string(built[r]) + ", not " + std::to_string(expected[r]),
           counts);
    }
  }
}

}  // namespace

// Nothing past 38 pairs of bytes is read.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_support::prepare_core_target(argc, argv, 1 + 2 * kAlphabetSize);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool window = (data[0] & 1) != 0;
  Counts counts;
  std::uint64_t total = 0;
  if (window) {
    for (std::size_t i = 1; i < size && counts.size() < kAlphabetSize; ++i) {
      const std::uint64_t c = 1 + data[i] % window_coder::kMaxWindowLength;
      if (total + c > window_coder::kMaxWindowLength) break;
      counts.push_back(c);
      total += c;
    }
  } else {
    for (std::size_t i = 1; i + 1 < size && counts.size() < kAlphabetSize; i += 2) {
      counts.push_back(1 + (static_cast<std::uint64_t>(data[i]) << 8 | data[i + 1]) % 4096);
      total += counts.back();
    }
  }
  std::sort(counts.rbegin(), counts.rend());
  if (window) check_window_code(counts, (data[0] & 2) != 0);
  if (counts.size() < 2) return 0;
  const coding_core::SymbolTable table = table_of(counts, total);
  const Words huffman = check_huffman(table, counts);
  check_shannon(table, counts, total);
  check_fano(table, counts, huffman);
  return 0;
}
