#include "code_building.h"

#include <bit>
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

// The counts 1..n that some symbol has, as bit `count` of the result. A
// byte of symbols_with is not 0 just when adding 0x7F to it carries into its
// top bit (no byte reaches 128, so no carry passes into the next byte), and a
// multiplication gathers the top bits of eight bytes into one byte.
std::uint64_t counts_with_symbols(const CountsOfWindow& counts, int n) {
  std::uint8_t padded[56] = {};
  std::memcpy(padded, counts.symbols_with, sizeof counts.symbols_with);
  std::uint64_t with_symbols = 0;
  for (int first = 0; first < 56; first += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, padded + first, 8);
    const std::uint64_t top_bits = (eight + 0x7F7F7F7F7F7F7F7FULL) & 0x8080808080808080ULL;
    with_symbols |= ((top_bits >> 7) * 0x0102040810204080ULL) >> 56 << first;
  }
  // Count 0 is the symbols not in the window; no count passes n.
  return with_symbols & ((std::uint64_t{2} << n) - 2);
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
  for (std::uint64_t counted = counts_with_symbols(counts, n); counted != 0;) {
    const int count = 63 - std::countl_zero(counted);
    counted ^= std::uint64_t{1} << count;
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
  // The items are made from the root down, as the words would be: a node's
  // item is its word's characters as bits from the highest down, then a 1
  // (code_building.h), so that a child's item puts its 0 or 1 where that 1
  // was and a new 1 after it: the parent's item less or more half of its
  // lowest bit. No word of an inner node is longer than 6 characters.
  std::uint8_t item[kNodes];
  double unused;
  const int second = take_bottom(unused);
  const int first = take_bottom(unused);
  item[first] = item_of(0, 1);
  item[second] = item_of(1, 1);
  // A merged node is made after its children, so from the last one made
  // down every parent's item is known before its children's.
  for (int node = nodes; node > m; --node) {
    const unsigned parent = item[node];
    const unsigned half = (parent & (0U - parent)) >> 1;
    item[zero_child[node]] = static_cast<std::uint8_t>(parent - half);
    item[one_child[node]] = static_cast<std::uint8_t>(parent + half);
  }
  std::memcpy(item_of_row + 1, item + 1, static_cast<std::size_t>(m));
}

}  // namespace window_coder
