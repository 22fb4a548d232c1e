// The dictionary before a run: code words by recursive halving, the three
// alphabets, the code word length from the size, normalize_char, and the
// order in which the free entries take new phrases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary.h"
#include "phrase_coding.h"
#include "runtime/cp866.h"

namespace dictionary_coder {
namespace {

// Builds the numeral from the highest digit down, with leading zeros, without the recursion it is
// used to check: 5 in 4 digits gives 0101. Bits above the given digits are dropped, so value must
// be below 2 to the power of digits.
std::string binary_numeral(int value, int digits) {
  std::string numeral;
  for (int bit = digits - 1; bit >= 0; --bit) numeral += (value >> bit & 1) != 0 ? '1' : '0';
  return numeral;
}

TEST(CodeBook, EntryKHoldsTheNumeralOfKMinusOne) {
  const struct {
    int size;
    int digits;
  } books[] = {{64, 6}, {128, 7}, {256, 8}};
  for (const auto& book : books) {
    SCOPED_TRACE(book.size);
    // A new dictionary for each size, so the entry after the book shows what this call wrote and
    // not a word left by a larger one.
    auto dictionary = std::make_unique<Dictionary>();
    build_code_words(*dictionary, 1, book.size);
    for (int k = 1; k <= book.size; ++k) {
      ASSERT_EQ(dictionary->entry[k].code_word.view(), binary_numeral(k - 1, book.digits)) << "entry " << k;
    }
    // The full book has no entry after its last, so the look past the end is made only for the
    // smaller ones.
    if (book.size < kDictionaryCapacity) {
      EXPECT_TRUE(dictionary->entry[book.size + 1].code_word.empty());
    }
  }
}

TEST(CodeBook, SixDigitWordsOfTheEdgeEntries) {
  auto dictionary = std::make_unique<Dictionary>();
  build_code_words(*dictionary, 1, 64);
  EXPECT_EQ(dictionary->entry[1].code_word.view(), "000000");
  EXPECT_EQ(dictionary->entry[2].code_word.view(), "000001");
  // Entry 38 holds the numeral of 37 = 32 + 4 + 1.
  EXPECT_EQ(dictionary->entry[38].code_word.view(), "100101");
  EXPECT_EQ(dictionary->entry[64].code_word.view(), "111111");
}

TEST(CodeBook, LengthIsTheFewestDigitsThatNumberTheEntries) {
  const struct {
    int size;
    int digits;
  } cases[] = {{39, 6}, {63, 6}, {64, 6}, {65, 7}, {128, 7}, {129, 8}, {255, 8}, {256, 8}};
  // The entries are numbered from 0, so 64 of them need numbers up to 63 and 6 digits, while 65
  // need a seventh digit for the number 64. The book is then the full power of two: 39 entries
  // still get a book of 64 words.
  for (const auto& c : cases) {
    EXPECT_EQ(code_word_length(c.size), c.digits) << "D = " << c.size;
    EXPECT_EQ(code_book_size(c.digits), 1 << c.digits);
  }
}

TEST(Alphabets, SizesOrderAndSets) {
  const std::string russian_first = runtime::to_cp866("А");
  const std::string russian_last = runtime::to_cp866("Я");
  const struct {
    TextLanguage language;
    int size;
    std::string first_entries;  // entries 1, 2, ...
    int entry;                  // an entry further on and its character
    std::string entry_char;
    std::string last;
  } cases[] = {
      {TextLanguage::english, 38, "AB", 37, " ", "."},
      {TextLanguage::russian, 44, russian_first + runtime::to_cp866("Б"), 32, russian_last, "."},
      {TextLanguage::c_language, 65, "AB", 39, "_", "^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    auto dictionary = std::make_unique<Dictionary>();
    AlphabetSet alphabet;
    alphabet.member['?'] = true;  // the fill replaces the set as a whole
    prepare_dictionary(*dictionary, alphabet, c.language, 256);
    EXPECT_EQ(alphabet_size(c.language), c.size);
    EXPECT_EQ(dictionary->entry[1].phrase.view(), c.first_entries.substr(0, 1));
    EXPECT_EQ(dictionary->entry[2].phrase.view(), c.first_entries.substr(1, 1));
    EXPECT_EQ(dictionary->entry[c.entry].phrase.view(), c.entry_char);
    EXPECT_EQ(dictionary->entry[c.size].phrase.view(), c.last);
    EXPECT_TRUE(dictionary->entry[c.size + 1].phrase.empty());
    // The first free entry has its code word before it has a phrase. A size of 256 gives 8 digits.
    EXPECT_EQ(dictionary->entry[c.size + 1].code_word.size(), 8);
    int members = 0;
    // The count catches a '?' left in the set for English and Russian; in the C alphabet it is a
    // member anyway. The loop below then ties the set to the entries, so both must come from the
    // same characters.
    for (int code = 0; code < 256; ++code) members += alphabet.contains(static_cast<unsigned char>(code)) ? 1 : 0;
    EXPECT_EQ(members, c.size);
    for (int k = 1; k <= c.size; ++k) {
      ASSERT_EQ(dictionary->entry[k].phrase.size(), 1);
      EXPECT_TRUE(alphabet.contains(dictionary->entry[k].phrase.data()[0])) << "entry " << k;
    }
  }
}

TEST(Alphabets, DigitsFollowTheLetters) {
  auto dictionary = std::make_unique<Dictionary>();
  AlphabetSet alphabet;
  // 45 is one more than the 44 characters of the alphabet, which leaves a single free entry; 66
  // below does the same for the 65 characters of the C alphabet.
  prepare_dictionary(*dictionary, alphabet, TextLanguage::russian, 45);
  EXPECT_EQ(dictionary->entry[33].phrase.view(), "0");
  EXPECT_EQ(dictionary->entry[42].phrase.view(), "9");
  EXPECT_EQ(dictionary->entry[43].phrase.view(), " ");
  // The same dictionary and set are filled a second time, so the Russian entries must be
  // overwritten: entry 27 changes from a letter to a digit.
  prepare_dictionary(*dictionary, alphabet, TextLanguage::c_language, 66);
  EXPECT_EQ(dictionary->entry[27].phrase.view(), "0");
  EXPECT_EQ(dictionary->entry[49].phrase.view(), ";");
  EXPECT_EQ(dictionary->entry[56].phrase.view(), "=");
}

TEST(NormalizeChar, SmallLettersBecomeCapitalsAndStrangersStops) {
  const struct {
    TextLanguage language;
    std::string in;
    std::string out;
  } cases[] = {
      {TextLanguage::english, "az", "AZ"},
      {TextLanguage::english, "AZ09 .", "AZ09 ."},
      {TextLanguage::english, runtime::to_cp866(",;\t\rАм"), "......"},
      {TextLanguage::russian, runtime::to_cp866("мирапяАЯ"), runtime::to_cp866("МИРАПЯАЯ")},
      {TextLanguage::russian, runtime::to_cp866("aёЁ") + "\xB0\xDF", "....."},
      {TextLanguage::c_language, "_{}[]\\|/;,:'!?&=+-*<>%~#^", "_{}[]\\|/;,:'!?&=+-*<>%~#^"},
      {TextLanguage::c_language, "\"$@`x", "....X"},
  };
  for (const auto& c : cases) {
    auto dictionary = std::make_unique<Dictionary>();
    AlphabetSet alphabet;
    fill_alphabet(*dictionary, alphabet, c.language);
    std::string normal;
    // The cast to unsigned char keeps bytes above 7F from turning negative where char is signed.
    for (const char ch : c.in) normal += static_cast<char>(normalize_char(static_cast<unsigned char>(ch), alphabet));
    EXPECT_EQ(normal, c.out) << "language " << static_cast<int>(c.language) << ", input " << c.in;
  }
}

TEST(ReplacementSlot, WalksUpAndDownTakingEachEndTwice) {
  const struct {
    int first_free;
    int last;
    // At an end the slot stays for one more phrase before it turns: 39, 40, 41, 41, 40, 39, 39.
    // With a single free entry both ends are the same, and each new phrase replaces the last.
    std::vector<int> entries;  // the entries of the first phrases, in turn
  } rows[] = {
      {39, 39, {39, 39, 39, 39}},
      {39, 40, {39, 40, 40, 39, 39, 40, 40, 39, 39}},
      {39, 41, {39, 40, 41, 41, 40, 39, 39, 40, 41, 41}},
      {65, 256, {65, 66, 67}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.first_free) + ".." + std::to_string(row.last));
    ReplacementSlot slot(row.first_free, row.last);
    std::vector<int> entries;
    // The slot advances after its entry is noted, so the first phrase goes to first_free itself.
    // The list sets the number of steps, so for 65..256 only the start of the climb is checked.
    for (std::size_t k = 0; k < row.entries.size(); ++k, slot.advance()) entries.push_back(slot.entry);
    EXPECT_EQ(entries, row.entries);
  }
}

}  // namespace
}  // namespace dictionary_coder
