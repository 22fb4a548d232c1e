// The keys of the window codes: every window of up to 50 characters, with
// the escape row and without it, has a key of its own, and none has the key
// 0 that marks an empty place of the store.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "window_key.h"

namespace {

using coding_core::kAlphabetSize;
using window_coder::kKeyWeights;

// Every way of sharing `left` more characters among at most 38 - used
// symbols, no symbol counted more often than `largest`: each gives the key
// of its window without the escape row and, while a row is free, with it.
void collect_keys(int left, int largest, int used, std::uint64_t key, std::vector<std::uint64_t>& keys) {
  if (left == 0) {
    keys.push_back(key);
    if (used < kAlphabetSize) keys.push_back(key + kKeyWeights.escape);
    return;
  }
  if (used == kAlphabetSize) return;
  for (int count = std::min(left, largest); count >= 1; --count) {
    collect_keys(left - count, count, used + 1, key + kKeyWeights.of_count[count], keys);
  }
}

TEST(WindowKey, EveryWindowHasAKeyOfItsOwn) {
  std::vector<std::uint64_t> keys;
  for (int n = 1; n <= window_coder::kMaxWindowLength; ++n) collect_keys(n, n, 0, 0, keys);
  // The 2 590 382 codes of two rows or more, and the 50 windows of one
  // symbol whose next symbol is that one.
  EXPECT_EQ(keys.size(), 2590432u);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 0u), 0);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

}  // namespace
