/*
 * Checks the census of a text, from sorting single bytes into 38 rows to the entropy and the order
 * of the finished table. The fixture writes each text to a temporary file and counts it into one
 * shared table. Tests that go further call source_entropy and then sort_by_probability, the order
 * the program uses. A row can be looked up by its symbol only before the sort, since the sort
 * moves the rows.
 */
#include "coding_core/symbol_census.h"

#include <string>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

using namespace coding_core;

// The expected row starts as the full stop's, so each byte that is no letter, digit or space must
// land there. Small letters share the capitals' rows: 'c' gives 99 - 97 + 1 = 3, as 'C' does.
TEST(Alphabet38, ClassifiesEveryByte) {
  for (int c = 0; c < 256; ++c) {
    const int k = classify_symbol(static_cast<unsigned char>(c));
    int expected = kFullStopRow;
    if (c >= 'A' && c <= 'Z') expected = c - 'A' + 1;
    if (c >= 'a' && c <= 'z') expected = c - 'a' + 1;
    if (c >= '0' && c <= '9') expected = c - '0' + 27;
    if (c == ' ') expected = 37;
    EXPECT_EQ(k, expected) << c;
  }
  EXPECT_EQ(alphabet38_char(1), 'A');
  EXPECT_EQ(alphabet38_char(26), 'Z');
  EXPECT_EQ(alphabet38_char(27), '0');
  EXPECT_EQ(alphabet38_char(36), '9');
  EXPECT_EQ(alphabet38_char(37), ' ');
  EXPECT_EQ(alphabet38_char(38), '.');
}

class CensusTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = test_support::make_temp_folder();
    reset_symbol_table(table_);
  }
  void TearDown() override { test_support::remove_tree(folder_); }

  // Takes the file's bytes, and passes the name without ".txt" because count_symbols adds it. The
  // table is not reset here, so a test that counts more than once must do that itself.
  CensusResult count(const std::string& bytes) {
    test_support::write_file(folder_ + "/t.txt", bytes);
    return count_symbols(folder_ + "/t", table_);
  }
  long double count_of(char c) const { return table_.rows[classify_symbol(static_cast<unsigned char>(c))].count; }

  std::string folder_;
  SymbolTable table_;
};

struct TotalCase {
  std::string text;
  std::int64_t total;
};

TEST_F(CensusTest, TotalsFollowTheLineReader) {
  // A line feed alone ends no line and counts as a character, so "A\nB\n" totals 4. Lines stop at
  // 255 characters, and 1A ends the text. Its literal is split in two because the hex escape would
  // otherwise take in the letters C to F.
  const TotalCase cases[] = {
      {"", 0},
      {"\r\n\r\n\r\n", 0},
      {"A\r\nB\r\n", 2},
      {"A\nB\n", 4},
      {std::string(300, 'x') + "\r\n", 255},
      {"AB\x1A" "CDEF", 2},
      {std::string(40000, 'q'), 255},
      {[] {
         std::string many;
         for (int i = 0; i < 200; ++i) many += std::string(200, 'w') + "\r\n";
         return many;
       }(),
       40000},  // beyond a 16-bit total
  };
  for (const TotalCase& c : cases) {
    reset_symbol_table(table_);
    const CensusResult result = count(c.text);
    ASSERT_TRUE(result.opened);
    EXPECT_EQ(result.total_count, c.total);
    // The rows must add up to the total, which shows that a character is neither lost nor counted
    // in two rows.
    long double sum = 0;
    for (int r = 1; r <= kAlphabetSize; ++r) sum += table_.rows[r].count;
    EXPECT_EQ(sum, static_cast<long double>(c.total));
  }
}

TEST_F(CensusTest, CaseAndForeignCharacters) {
  // The three bytes above 7F join the real full stop in its row, which makes 4.
  count("abc\r\nABC\r\n\x80\x81\xE0.\r\n");
  EXPECT_EQ(count_of('A'), 2);
  EXPECT_EQ(count_of('C'), 2);
  EXPECT_EQ(count_of('.'), 4);
}

TEST_F(CensusTest, ByteCountsAndLinesAreThoseRead) {
  // Line ends, an end-of-file mark and what follows it, and the characters
  // after a line's first 255 are no characters of the text.
  const CensusResult result = count("a\x80\r\n" + std::string(255, 'x') + "yz\r\nb\x1A" "c");
  // Collected by rising byte value, so the order of the text does not matter. The a stays small
  // here: bytes are counted before letters are folded into rows.
  std::string seen;
  for (int c = 0; c < 256; ++c) {
    if (result.byte_counts[static_cast<std::size_t>(c)] != 0) seen += static_cast<char>(c);
  }
  EXPECT_EQ(seen, "abx\x80");
  EXPECT_EQ(result.byte_counts['x'], 255);
  EXPECT_EQ(result.line_count, 3);
}

TEST_F(CensusTest, MissingFileLeavesTheTable) {
  const CensusResult result = count_symbols(folder_ + "/none", table_);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(count_used_symbols(table_), 0);
}

TEST_F(CensusTest, EntropySortAndUsedSymbols) {
  const CensusResult result = count("AAB\r\n");
  const long double h = source_entropy(table_, result.total_count);
  // 2/3 * log2(3/2) + 1/3 * log2(3) = 0.389975 + 0.528321.
  EXPECT_NEAR(static_cast<double>(h), 0.918296, 1e-6);
  sort_by_probability(table_);
  EXPECT_EQ(static_cast<long double>(table_.rows[1].code), 'A');
  EXPECT_EQ(static_cast<long double>(table_.rows[2].code), 'B');
  // The column holds 2/3 rounded to a Real, so the expected value is rounded in the same way
  // before the exact comparison.
  EXPECT_EQ(static_cast<long double>(table_.rows[1].probability), runtime::round_to_real(2.0L / 3));
  EXPECT_EQ(count_used_symbols(table_), 2);
}

TEST_F(CensusTest, EqualCountsKeepAlphabetOrder) {
  count("9 .BA\r\n");
  source_entropy(table_, 5);
  sort_by_probability(table_);
  // Five symbols occur once each. C is the first row with count 0, so it shows that unused rows
  // follow the used ones, also in alphabet order.
  const char order[] = {'A', 'B', '9', ' ', '.', 'C'};
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(static_cast<long double>(table_.rows[r].code), order[r - 1]) << r;
  EXPECT_EQ(count_used_symbols(table_), 5);
}

TEST_F(CensusTest, OnlyBlanks) {
  const CensusResult result = count("     \r\n");
  // A single symbol has probability 1, whose logarithm is exactly 0, so no tolerance is needed.
  EXPECT_EQ(static_cast<long double>(source_entropy(table_, result.total_count)), 0.0L);
  sort_by_probability(table_);
  EXPECT_EQ(static_cast<long double>(table_.rows[1].code), ' ');
  EXPECT_EQ(static_cast<long double>(table_.rows[1].probability), 1.0L);
  EXPECT_EQ(count_used_symbols(table_), 1);
}

}  // namespace
