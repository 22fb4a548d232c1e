// count_stretch against a plain count. GCC 12 at -O3 miscounted an earlier
// form of it (the last blocks were of 16 characters), and the coded files of
// the other tests did not show it: the ratio came out a little off only for
// some lengths. So the sizes here cross every block boundary of the 255-
// character blocks, and blocks of 255 equal digits fill the 8-bit sums to the
// top. The tests are built with the release's optimisation.
#include <cstddef>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "huffman_coder.h"

namespace {

using huffman_coder::count_stretch;
using huffman_coder::DigitCounts;

DigitCounts plain_count(const std::string& text) {
  DigitCounts counts;
  for (const char c : text) {
    counts.ones += c == '1';
    counts.zeros += c == '0';
  }
  return counts;
}

DigitCounts fast_count(const std::string& text) {
  DigitCounts counts;
  count_stretch(reinterpret_cast<const unsigned char*>(text.data()), text.size(), counts);
  return counts;
}

TEST(DigitCount, EverySizeUpToFourBlocksAndABit) {
  std::mt19937 random(7);
  const char kinds[] = {'0', '1', ' ', '\r', '\n', '2', '/'};
  std::uniform_int_distribution<int> pick(0, sizeof kinds - 1);
  std::string text;
  for (int i = 0; i < 4 * 255 + 40; ++i) text += kinds[pick(random)];
  for (std::size_t size = 0; size <= text.size(); ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::string part = text.substr(0, size);
    const DigitCounts fast = fast_count(part);
    const DigitCounts plain = plain_count(part);
    ASSERT_EQ(fast.ones, plain.ones);
    ASSERT_EQ(fast.zeros, plain.zeros);
  }
}

TEST(DigitCount, FullBlocksOfOneDigitReachTheTopOfTheSums) {
  for (const std::size_t size : {254u, 255u, 256u, 510u, 511u, 255u * 9 + 16, 100000u}) {
    SCOPED_TRACE("size " + std::to_string(size));
    EXPECT_EQ(fast_count(std::string(size, '1')).ones, static_cast<std::int64_t>(size));
    EXPECT_EQ(fast_count(std::string(size, '0')).zeros, static_cast<std::int64_t>(size));
    EXPECT_EQ(fast_count(std::string(size, '1')).zeros, 0);
  }
}

TEST(DigitCount, AddsToWhatIsCounted) {
  DigitCounts counts{10, 20};
  const std::string text = "0110 1\r\n" + std::string(300, '1');
  count_stretch(reinterpret_cast<const unsigned char*>(text.data()), text.size(), counts);
  EXPECT_EQ(counts.ones, 10 + 303);
  EXPECT_EQ(counts.zeros, 20 + 2);
}

}  // namespace
