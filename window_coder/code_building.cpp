#include "code_building.h"

#include <cstring>

#include "runtime/real.h"

namespace window_coder {

namespace {

// The construction of the code, exactly as huffman_code makes it, in doubles.
// Every value it handles is 0 or lies in [2^-6, 2): a probability count / n
// with n <= 50, or a sum of them. A double holds every real exactly, and the
// sum of two such reals needs at most 47 bits, so it is exact in a double
// too; storing it as a real then drops its last 13 of 53 bits, rounding by
// the first dropped bit, a tie away from zero, which for a positive double is
// adding half of the dropped part and clearing it. The comparisons are thus
// made on the same values as in the construction over reals.
double stored_sum(double a, double b) {
  std::uint64_t bits;
  const double sum = a + b;
  std::memcpy(&bits, &sum, sizeof bits);
  constexpr int kDropped = 52 - 39;
  bits = (bits + (std::uint64_t{1} << (kDropped - 1))) & ~((std::uint64_t{1} << kDropped) - 1);
  double stored;
  std::memcpy(&stored, &bits, sizeof stored);
  return stored;
}

// count / n stored as a real, for the window length of the last code built.
struct StoredProbabilities {
  int n = 0;
  double of_count[kMaxWindowLength + 1];
};
StoredProbabilities stored_probabilities;

const double* probabilities_for(int n) {
  StoredProbabilities& stored = stored_probabilities;
  if (stored.n != n) {
    stored.n = n;
    for (int count = 0; count <= n; ++count) {
      const runtime::Real p = static_cast<long double>(count) / static_cast<long double>(n);
      stored.of_count[count] = static_cast<double>(static_cast<long double>(p));
    }
  }
  return stored.of_count;
}

// The merges of huffman_code make a tree: at each level the entries of rows
// level - 1 and level become the children of the merged entry, and the word
// of row level - 1 is the merged entry's word followed by 0, that of row
// level followed by 1. Building the tree and reading the words off it from
// the root gives the same words as splitting and moving the rows back.
//
// The merges are found without moving entries. The working list stays in
// decreasing order, and a merged sum goes above every entry equal to it, so
// from the bottom up the list reads: smaller values first, and among equal
// ones the rows (the higher row lower) before the merged entries, older ones
// lower. The sums come out in increasing order (each adds two values no
// smaller than the two before; storing a sum as a real rounds it, which
// keeps that order), so the merged entries not yet taken form a queue, the
// oldest the smallest, and the rows not yet taken are rows 1..k. The entry at
// the bottom of the list is then the smaller of row k and the queue's head,
// row k when they are equal: two such picks give rows level and level - 1.
}  // namespace

void build_items(const CountsOfWindow& counts, int n, int m, std::uint8_t* item_of_row) {
  const double* probability = probabilities_for(n);
  constexpr int kNodes = 2 * kAlphabetSize;
  // The rows' probabilities: the counts, largest first, then the escape
  // row's 0. Row 0, past the last row taken, is larger than any value, as
  // is the place past the queue's last entry: the choice of the bottom entry
  // then needs no test of either running out, and is made without a jump
  // (which way it goes is as good as random).
  constexpr double kBeyond = 4;  // every probability and sum lies below 2
  double row_value[kAlphabetSize + 1];
  row_value[0] = kBeyond;
  int r = 0;
  for (int count = n; count >= 1; --count) {
    // Most of the 50 counts have no symbol: eight of them at once are
    // passed over while they all have none.
    std::uint64_t eight_counts;
    if (count >= 8 && (std::memcpy(&eight_counts, &counts.symbols_with[count - 7], 8), eight_counts == 0)) {
      count -= 7;
      continue;
    }
    for (int same = counts.symbols_with[count]; same > 0; --same) row_value[++r] = probability[count];
  }
  if (r < m) row_value[++r] = 0;
  double merged_value[kAlphabetSize + 1];
  merged_value[0] = kBeyond;
  std::uint8_t merged_node[kAlphabetSize + 1];
  int merged_taken = 0;
  int merged_made = 0;
  int rows_left = m;  // rows 1..rows_left are not taken yet; nodes 1..m are the rows
  // The entry at the bottom of the list, taken off it.
  const auto take_bottom = [&](double& value) -> int {
    const double row = row_value[rows_left];
    const double merged = merged_value[merged_taken];
    const bool take_row = !(merged < row);
    const int node = take_row ? rows_left : merged_node[merged_taken];
    value = take_row ? row : merged;
    rows_left -= take_row ? 1 : 0;
    merged_taken += take_row ? 0 : 1;
    return node;
  };
  std::uint8_t zero_child[kNodes];
  std::uint8_t one_child[kNodes];
  int nodes = m;
  for (int level = m; level > 2; --level) {
    double at_level;
    double above;
    const int one = take_bottom(at_level);
    const int zero = take_bottom(above);
    ++nodes;
    zero_child[nodes] = static_cast<std::uint8_t>(zero);
    one_child[nodes] = static_cast<std::uint8_t>(one);
    merged_value[merged_made] = stored_sum(above, at_level);
    merged_node[merged_made++] = static_cast<std::uint8_t>(nodes);
    merged_value[merged_made] = kBeyond;
  }
  std::uint32_t word[kNodes];
  std::uint32_t length[kNodes];
  double unused;
  const int second = take_bottom(unused);
  const int first = take_bottom(unused);
  word[first] = 0;
  word[second] = 1;
  length[first] = length[second] = 1;
  // A merged node is made after its children, so from the last one made
  // down every parent's word is known before its children's.
  for (int node = nodes; node > m; --node) {
    const std::uint32_t children_length = length[node] + 1;
    word[zero_child[node]] = word[node] << 1;
    word[one_child[node]] = word[node] << 1 | 1;
    length[zero_child[node]] = length[one_child[node]] = children_length;
  }
  for (r = 1; r <= m; ++r) item_of_row[r] = item_of(word[r], length[r]);
}

}  // namespace window_coder
