#include "coding_core/huffman.h"

#include <cstring>
#include <utility>

namespace coding_core {

void fill_code_book(CodeBook& book, char fill) {
  std::memset(book.words, fill, sizeof book.words);
  std::memset(book.lengths, 0, sizeof book.lengths);
}

namespace {

// Makes room for the merged probability q among entries 1..n-1 of the
// working list (3 <= n), shifting down every entry that q is not strictly
// less than, and returns the position where q belongs. Does not store q.
int huffman_up(SymbolTable& table, int n, Real q) {
  for (int j = n - 1; j >= 2; --j) {
    if (q < table.rows[j - 1].probability) return j;
    table.rows[j].probability = table.rows[j - 1].probability;
  }
  return 1;
}

// Replaces the merged entry's word (at `position`, as huffman_up returned it
// for the same n) by the words of rows n-1 and n: the merged word followed by
// "0" and by "1"; the words between move back up by one row.
void huffman_down(CodeBook& book, int n, int position) {
  char merged[kWordPositions + 1];
  std::memcpy(merged, book.words[position], sizeof merged);
  const int length = book.lengths[position];
  for (int i = position; i <= n - 2; ++i) {
    std::memcpy(book.words[i], book.words[i + 1], sizeof merged);
    book.lengths[i] = book.lengths[i + 1];
  }
  std::memcpy(book.words[n - 1], merged, sizeof merged);
  std::memcpy(book.words[n], merged, sizeof merged);
  book.words[n - 1][length + 1] = '0';
  book.words[n][length + 1] = '1';
  book.lengths[n - 1] = static_cast<std::int16_t>(length + 1);
  book.lengths[n] = static_cast<std::int16_t>(length + 1);
}

void record_merge(HuffmanSteps& steps, const SymbolTable& table, int level, int position, Real sum) {
  std::vector<Real> list(static_cast<std::size_t>(level));
  for (int r = 1; r < level; ++r) list[static_cast<std::size_t>(r)] = table.rows[r].probability;
  steps.merges.push_back({level, position, sum, std::move(list)});
}

void record_split(HuffmanSteps& steps, const CodeBook& book, int level, int position) {
  std::vector<std::string> words(static_cast<std::size_t>(level + 1));
  for (int r = 1; r <= level; ++r) words[static_cast<std::size_t>(r)].assign(&book.words[r][1], book.lengths[r]);
  steps.splits.push_back({level, position, std::move(words)});
}

}  // namespace

void huffman_code(SymbolTable& table, CodeBook& book, int n, HuffmanSteps* steps) {
  // The recursion of the construction as a loop: merges on the way down,
  // splits on the way back up in the reverse order, with the insert position
  // of every level kept on an explicit stack.
  int positions[kAlphabetSize + 1];
  for (int level = n; level > 2; --level) {
    // The sum is stored as a real before it is compared or placed.
    const Real q = table.rows[level - 1].probability + table.rows[level].probability;
    const int position = huffman_up(table, level, q);
    table.rows[position].probability = q;
    positions[level] = position;
    if (steps) record_merge(*steps, table, level, position, q);
  }
  book.words[1][1] = '0';
  book.words[2][1] = '1';
  book.lengths[1] = 1;
  book.lengths[2] = 1;
  if (steps) record_split(*steps, book, 2, 0);
  for (int level = 3; level <= n; ++level) {
    huffman_down(book, level, positions[level]);
    if (steps) record_split(*steps, book, level, positions[level]);
  }
}

}  // namespace coding_core
