// The window coder's code construction against huffman_code over reals. A
// window's code depends on its counts alone, so the windows there can be are
// the ways of sharing n = 1..50 characters among at most 38 symbols, each
// with the escape row and without it: 2 590 382 codes. Those of windows up to
// 30 characters are all checked, of the longer ones every 61st (huffman_code
// over reals takes some microseconds a code).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "code_building.h"
#include "reference_coder.h"

namespace {

using coding_core::kAlphabetSize;
using window_coder::CountsOfWindow;

struct Walk {
  static constexpr int kAllUpTo = 30;
  static constexpr long kOneIn = 61;

  CountsOfWindow counts = {};
  int n = 0;
  long windows = 0;   // all there are
  long compared = 0;
  std::string first_difference;

  // Every way of sharing `left` more characters among at most 38 - used
  // symbols, no symbol counted more often than `largest`.
  void share(int left, int largest, int used) {
    if (left == 0) {
      compare(used);
      return;
    }
    if (used == kAlphabetSize) return;
    for (int count = left < largest ? left : largest; count >= 1 && first_difference.empty(); --count) {
      ++counts.symbols_with[count];
      share(left - count, count, used + 1);
      --counts.symbols_with[count];
    }
  }

  void compare(int used) {
    for (const int m : {used, used + 1}) {
      if (m < 2 || m > kAlphabetSize) continue;
      ++windows;
      if (n > kAllUpTo && windows % kOneIn != 0) continue;
      ++compared;
      std::uint8_t built[kAlphabetSize + 1] = {};
      std::uint8_t expected[kAlphabetSize + 1] = {};
      window_coder::build_items(counts, n, m, built);
      window_reference::reference_items(counts, n, m, expected);
      for (int r = 1; r <= m; ++r) {
        if (built[r] == expected[r] || !first_difference.empty()) continue;
        first_difference = "n = " + std::to_string(n) + ", m = " + std::to_string(m) + ", row " + std::to_string(r);
      }
    }
  }
};

TEST(CodeBuilding, GivesEveryWindowTheWordsOfHuffmanCode) {
  Walk walk;
  for (walk.n = 1; walk.n <= window_coder::kMaxWindowLength && walk.first_difference.empty(); ++walk.n) {
    walk.share(walk.n, walk.n, 0);
  }
  EXPECT_EQ(walk.first_difference, "");
  if (walk.first_difference.empty()) {
    EXPECT_EQ(walk.windows, 2590382);
    EXPECT_GT(walk.compared, 50000);
  }
}

}  // namespace
