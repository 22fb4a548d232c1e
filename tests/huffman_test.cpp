/*
 * Checks the Huffman code built from a table of symbol counts, both against words worked out by
 * hand and by properties that hold for a whole code. Each test passes its counts, largest first,
 * to one helper, which fills a fresh table and code book, runs the coder and reads the words back
 * as strings. The caller owns the book, so a test can also look at rows past those coded.
 */
#include "coding_core/huffman.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace coding_core;

// Builds the code of rows whose counts are given in sorted order.
std::vector<std::string> huffman_words(const std::vector<long double>& counts, CodeBook& book) {
  SymbolTable table;
  reset_symbol_table(table);
  long double total = 0;
  for (long double c : counts) total += c;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    table.rows[i + 1].count = counts[i];
    table.rows[i + 1].probability = counts[i] / total;
  }
  // The fill must come before the coding: a position still holding '\0' is how the loop below
  // tells that no digit was written there.
  fill_code_book(book, '\0');
  const int n = static_cast<int>(counts.size());
  huffman_code(table, book, n);
  std::vector<std::string> words;
  for (int r = 1; r <= n; ++r) {
    std::string word;
    for (int p = 1; p <= kWordPositions; ++p) {
      if (book.words[r][p] != '\0') word += book.words[r][p];
    }
    EXPECT_EQ(static_cast<int>(word.size()), book.lengths[r]) << "row " << r;
    words.push_back(word);
  }
  return words;
}

struct HuffmanCase {
  std::vector<long double> counts;
  std::vector<std::string> words;
};

// For {4, 3, 2, 1}, 2 and 1 merge into 3, which goes above row 2's equal 3; those two merge into
// 6, which goes above 4. Splitting back gives 6 the digit 0 and row 1 the digit 1, then 00 and 01,
// then 000 and 001.
TEST(HuffmanCode, MergesInsertsAndSplitsInOrder) {
  const HuffmanCase cases[] = {
      {{2, 1}, {"0", "1"}},
      {{1, 1}, {"0", "1"}},
      {{2, 1, 1}, {"1", "00", "01"}},  // the merged 1/2 ties with row 1 and goes above it
      {{1, 1, 1}, {"1", "00", "01"}},
      {{1, 1, 1, 1}, {"00", "01", "10", "11"}},
      {{4, 3, 2, 1}, {"1", "01", "000", "001"}},
      {{5, 4, 3, 2, 1}, {"00", "01", "11", "100", "101"}},
  };
  for (const HuffmanCase& c : cases) {
    CodeBook book;
    EXPECT_EQ(huffman_words(c.counts, book), c.words);
  }
}

TEST(HuffmanCode, FibonacciCountsGiveTheLongestWord) {
  std::vector<long double> counts = {1, 1};
  while (counts.size() < 38) counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
  std::vector<long double> sorted(counts.rbegin(), counts.rend());
  CodeBook book;
  const std::vector<std::string> words = huffman_words(sorted, book);
  std::size_t longest = 0;
  for (const std::string& w : words) longest = std::max(longest, w.size());
  EXPECT_EQ(longest, 37u);
}

TEST(HuffmanCode, KraftSumIsExactlyOneAndTheCodeIsPrefixFree) {
  // A spread of count patterns, from equal counts to steep ones.
  for (int n = 2; n <= 38; ++n) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      std::vector<long double> counts;
      for (int i = 0; i < n; ++i) {
        const long double c = pattern == 0 ? 1 : pattern == 1 ? n - i : pattern == 2 ? (n - i) * (n - i) : 1 + (i % 3 == 0 ? 7 : 0);
        counts.push_back(c);
      }
      // Pattern 3 mixes counts of 8 and 1, and the helper needs them in descending order.
      std::sort(counts.rbegin(), counts.rend());
      CodeBook book;
      const std::vector<std::string> words = huffman_words(counts, book);
      long double kraft = 0;
      for (const std::string& w : words) kraft += std::ldexp(1.0L, -static_cast<int>(w.size()));
      // Exact comparison works because these powers of two add without rounding, as in 1/2 + 1/4 +
      // 1/4.
      EXPECT_EQ(kraft, 1.0L) << n << "/" << pattern;
      for (const std::string& a : words) {
        for (const std::string& b : words) {
          // Compares addresses, not text, so two rows given the same word still fail.
          if (&a != &b) {
            EXPECT_NE(b.compare(0, a.size(), a), 0) << a << " begins " << b;
          }
        }
      }
    }
  }
}

TEST(HuffmanCode, LeavesLaterRowsAndTheirFillAlone) {
  CodeBook book;
  huffman_words({3, 2, 1}, book);
  for (int r = 4; r <= kAlphabetSize; ++r) {
    EXPECT_EQ(book.lengths[r], 0);
    for (int p = 1; p <= kWordPositions; ++p) EXPECT_EQ(book.words[r][p], '\0');
  }
}

}  // namespace
