/*
 * Pins down the Shannon and Fano code builders with small count tables and the exact words
 * expected for them. Counts pass through sorted_table to become a symbol table, the builder under
 * test fills a CodeWords, and words_of reads that back for comparison. Rows count from 1 while the
 * expected lists count from 0. The 38-row tables are judged mainly by properties, prefix freedom
 * and word length.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shannon_fano.h"

namespace {

using namespace shannon_fano;

// A table whose rows 1..k hold the given counts, in sorted order, with the
// probabilities the census leaves.
SymbolTable sorted_table(const std::vector<std::int64_t>& counts) {
  // Nothing here sorts, so the counts must arrive largest first. Entry i lands in row i + 1, and
  // the loop has to finish before source_entropy, which needs the complete total.
  SymbolTable table;
  coding_core::reset_symbol_table(table);
  std::int64_t total = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    table.rows[i + 1].count = static_cast<long double>(counts[i]);
    total += counts[i];
  }
  coding_core::source_entropy(table, total);
  return table;
}

// Row r becomes element r - 1; a row without digits yields an empty string and keeps its place.
std::vector<std::string> words_of(const CodeWords& words, int n) {
  std::vector<std::string> out;
  for (int r = 1; r <= n; ++r) out.emplace_back(words.word(r));
  return out;
}

struct CodeCase {
  std::vector<std::int64_t> counts;
  std::vector<std::string> words;
};

// For 0.3, -log2 is 1.74 and rounds up to 2; for 0.2 it is 2.32 and rounds down to 2.
TEST(ShannonWordLength, IsTheNearestIntegerToMinusLog2) {
  const struct {
    long double probability;
    int length;
  } cases[] = {
      {0.45L, 1}, {0.3L, 2}, {0.25L, 2}, {0.2L, 2}, {0.5L, 1}, {1.0L / 3, 2},
      // l is 0 just above 2^(-1/2) = 0.70711 and 1 just below it.
      {0.8L, 0}, {0.7072L, 0}, {0.7070L, 1},
      {1.0L / 32767, 15},
  };
  for (const auto& c : cases) EXPECT_EQ(shannon_word_length(c.probability), c.length) << c.probability;
}

// Counts 9, 6, 5 give probabilities 0.45, 0.3, 0.25 and lengths 1, 2, 2. The sums before each row
// are 0, 0.45 and 0.75, in binary 0.0, 0.01... and 0.11, hence "0", "01", "11".
TEST(ShannonCode, WordsAreTheLeadingDigitsOfTheCumulativeProbability) {
  const CodeCase cases[] = {
      {{2, 1, 1}, {"0", "10", "11"}},
      {{4, 1}, {"", "11"}},  // 0.8 gets no digit at all
      {{9, 6, 5}, {"0", "01", "11"}},
      {{5, 3, 1, 1}, {"0", "10", "110", "111"}},
      {{1, 1, 1}, {"00", "01", "10"}},
      {{1, 1, 1, 1, 1}, {"00", "00", "01", "10", "11"}},  // not a prefix code
      {{8, 7, 5}, {"0", "01", "11"}},
      {{3, 1, 1}, {"0", "10", "11"}},
      {{7, 7}, {"0", "1"}},
  };
  for (const CodeCase& c : cases) {
    const SymbolTable table = sorted_table(c.counts);
    CumulativeColumn cumulative;
    CodeWords words;
    const int n = static_cast<int>(c.counts.size());
    shannon_code(table, cumulative, words, n);
    EXPECT_EQ(words_of(words, n), c.words) << "first count " << c.counts[0] << ", n " << n;
  }
}

TEST(ShannonCode, ResetsItsOwnRowsFirstAndLeavesTheRest) {
  const SymbolTable table = sorted_table({2, 1, 1});
  CumulativeColumn cumulative;
  CodeWords words;
  for (int r = 1; r <= kAlphabetSize; ++r) {
    // Stale values go into every row, so a builder that appended without clearing would show up as
    // "01100" in row 1, and one that cleared too much would lose row 4.
    cumulative.rows[r] = 0.9L;
    for (char digit : std::string("0110")) words.append(r, digit);
  }
  shannon_code(table, cumulative, words, 3);
  EXPECT_EQ(words_of(words, 4), (std::vector<std::string>{"0", "10", "11", "0110"}));
  EXPECT_EQ(words.word(kAlphabetSize), "0110");
  EXPECT_EQ(static_cast<long double>(cumulative.rows[3]), 0.75L);
  // 0.9 has no exact binary form, so the expected value takes the same trip through Real; 0.75 is
  // exact and needs none.
  EXPECT_EQ(static_cast<long double>(cumulative.rows[4]), static_cast<long double>(Real(0.9L)));
}

// The split is the last row of the upper group. With 8, 7, 5 the 5 stays below 15, but 7 + 5 = 12
// would outweigh 8, so the lower group is row 3 alone and the split is 2.
TEST(FanoSplit, LowerGroupIsTheLongestBottomRunNotOutweighingTheRest) {
  const struct {
    std::vector<std::int64_t> counts;
    int first_row, last_row, split;
  } cases[] = {
      {{2, 1, 1}, 1, 3, 1},        // 0.5 against 0.25 + 0.25: an equal lower sum still joins
      {{8, 7, 5}, 1, 3, 2},        // not the most nearly equal division
      {{1, 1, 1, 1, 1}, 1, 5, 3},
      {{5, 3, 1, 1}, 2, 4, 2},     // a group inside the table
      {{9, 1}, 1, 2, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fano_split(sorted_table(c.counts), c.first_row, c.last_row), c.split)
        << "rows " << c.first_row << ".." << c.last_row << " of " << c.counts.size();
  }
}

// The upper group takes 0 and the lower 1 at each division. For 8, 7, 5 the first cut leaves row 3
// with "1"; rows 1 and 2 share a 0 and are cut again into "00" and "01".
TEST(FanoCode, DividesUntilEveryGroupHoldsOneRow) {
  const CodeCase cases[] = {
      {{1, 1}, {"0", "1"}},
      {{9, 1}, {"0", "1"}},
      {{2, 1, 1}, {"0", "10", "11"}},
      {{8, 7, 5}, {"00", "01", "1"}},
      {{3, 1, 1}, {"0", "10", "11"}},
      {{1, 1, 1}, {"00", "01", "1"}},
      {{1, 1, 1, 1}, {"00", "01", "10", "11"}},
      {{1, 1, 1, 1, 1}, {"000", "001", "01", "10", "11"}},
      {{5, 3, 1, 1}, {"0", "10", "110", "111"}},
  };
  for (const CodeCase& c : cases) {
    const SymbolTable table = sorted_table(c.counts);
    CodeWords words;
    const int n = static_cast<int>(c.counts.size());
    fano_code(table, words, 1, n);
    EXPECT_EQ(words_of(words, n), c.words) << "first count " << c.counts[0] << ", n " << n;
  }
}

// Equal words at different places fail too, and an empty word counts as a prefix of any other.
bool is_prefix_code(const std::vector<std::string>& words) {
  for (std::size_t a = 0; a < words.size(); ++a) {
    for (std::size_t b = 0; b < words.size(); ++b) {
      if (a != b && words[b].compare(0, words[a].size(), words[a]) == 0) return false;
    }
  }
  return true;
}

TEST(FanoCode, ThirtyEightRowsGiveAPrefixCodeOfAtMost37Digits) {
  std::vector<std::int64_t> equal(kAlphabetSize, 3);
  std::vector<std::int64_t> falling;
  for (int r = kAlphabetSize; r >= 1; --r) falling.push_back(r * r);
  // Every row outweighs all rows below it together, so each division cuts off
  // the top row alone and the last two words reach 37 digits.
  std::vector<std::int64_t> halving;
  // The powers 2^36 down to 1 and a second 1 make 38 rows. Each power equals the sum of what
  // follows it, as 4 = 2 + 1 + 1, and an equal lower sum still joins.
  for (int r = kAlphabetSize - 2; r >= 0; --r) halving.push_back(std::int64_t{1} << r);
  halving.push_back(1);
  // The braced list copies the three vectors, so halving is still intact for the exact check after
  // the loop.
  for (const auto& counts : {equal, falling, halving}) {
    const SymbolTable table = sorted_table(counts);
    CodeWords words;
    fano_code(table, words, 1, kAlphabetSize);
    const std::vector<std::string> all = words_of(words, kAlphabetSize);
    EXPECT_TRUE(is_prefix_code(all)) << "first count " << counts[0];
    for (const std::string& word : all) {
      EXPECT_GE(word.size(), 1u);
      EXPECT_LE(word.size(), 37u);
    }
  }
  const SymbolTable table = sorted_table(halving);
  CodeWords words;
  fano_code(table, words, 1, kAlphabetSize);
  // The last two rows share 36 ones from the earlier cuts, and the final cut between them adds the
  // differing digit.
  EXPECT_EQ(words.word(kAlphabetSize - 1), std::string(36, '1') + "0");
  EXPECT_EQ(words.word(kAlphabetSize), std::string(37, '1'));
}

}  // namespace
