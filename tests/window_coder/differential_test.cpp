// The program's coder against the plain reference coder on generated texts,
// for every window length: the coded bytes and the counters must agree.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coder_harness.h"
#include "window_coder.h"

namespace {

using window_harness::Coded;

// The ways a text can spell each of the 38 symbols: both cases of a letter,
// and for row 38 punctuation, a tab, a bare line feed, byte 0 and bytes from
// 128 up.
std::vector<std::string> symbol_spellings() {
  std::vector<std::string> spellings;
  for (char c = 'A'; c <= 'Z'; ++c) spellings.push_back({c, static_cast<char>(c + 32)});
  for (char c = '0'; c <= '9'; ++c) spellings.push_back({c});
  spellings.push_back(" ");
  spellings.push_back(std::string(".,!\t\n\xA0\xFF", 7) + '\0');
  return spellings;
}

// A text over a random set of 1 to 38 symbols with random weights, broken
// into lines by CR LF, a lone CR or empty lines, and, when `may_end_early`,
// sometimes cut by byte 26.
std::string generate_text(std::mt19937_64& random, std::size_t length, bool may_end_early) {
  static const std::vector<std::string> spellings = symbol_spellings();
  std::vector<int> symbols(spellings.size());
  for (std::size_t i = 0; i < symbols.size(); ++i) symbols[i] = static_cast<int>(i);
  std::shuffle(symbols.begin(), symbols.end(), random);
  const std::size_t used = std::uniform_int_distribution<std::size_t>(1, symbols.size())(random);
  std::vector<double> weights(used);
  const bool steep = random() % 2 == 0;
  for (std::size_t i = 0; i < used; ++i) weights[i] = steep ? 1.0 / static_cast<double>((i + 1) * (i + 1)) : 1.0;
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  const unsigned line_end_chance = static_cast<unsigned>(random() % 4) * 5;  // in percent, 0 for one long line
  const char* const line_ends[] = {"\r\n", "\r", "\r\n\r\n", "\r\r\n"};

  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    const std::string& spelling = spellings[static_cast<std::size_t>(symbols[pick(random)])];
    text += spelling[random() % spelling.size()];
    if (random() % 100 < line_end_chance) text += line_ends[random() % 4];
  }
  if (may_end_early && random() % 8 == 0) text.insert(random() % (text.size() + 1), "\x1A" "ABC");
  return text;
}

void expect_same(const Coded& coded, const Coded& expected) {
  EXPECT_EQ(coded.fill, expected.fill);
  EXPECT_EQ(coded.output, expected.output);
  EXPECT_EQ(coded.chars_read, expected.chars_read);
  EXPECT_EQ(coded.bits_written, expected.bits_written);
  EXPECT_EQ(coded.words_on_line, expected.words_on_line);
}

// The program's coder, and the reference with the codes of the steps of all
// the earlier texts kept (as the fuzz target runs it), against the reference
// building every code from nothing.
void expect_same_coding(const std::string& text, int n, const std::string& trace) {
  SCOPED_TRACE(trace + ", window length " + std::to_string(n));
  static window_codes::CensusCodeCache kept_codes;
  const Coded expected = window_harness::code_text(text, n, window_harness::Coder::reference);
  expect_same(window_harness::code_text(text, n, window_harness::Coder::program), expected);
  {
    SCOPED_TRACE("the reference with kept codes");
    expect_same(window_harness::code_text(text, n, window_harness::Coder::reference, &kept_codes), expected);
  }
}

TEST(FastCoder, CodesGeneratedTextsLikeTheReference) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    std::mt19937_64 random(seed);
    const std::size_t length = random() % 3 == 0 ? random() % 60 : random() % 400;
    const std::string text = generate_text(random, length, true);
    for (int n = 1; n <= window_coder::kMaxWindowLength; ++n) {
      expect_same_coding(text, n, "seed " + std::to_string(seed));
      if (HasFailure()) return;
    }
  }
}

// A long text over all symbols whose mix drifts, so that many different
// windows occur and codes come back after long gaps. (The program's store of
// 262 144 codes keeps nearly all of its at most 40 000 windows: codes put out
// are the business of the small-store build of these tests.)
TEST(FastCoder, CodesALongDriftingTextLikeTheReference) {
  const std::uint64_t seed = 977;
  std::mt19937_64 random(seed);
  std::string text;
  while (text.size() < 40000) text += generate_text(random, 400, false);
  for (int n : {50, 37, 2}) expect_same_coding(text, n, "seed " + std::to_string(seed));
}

}  // namespace
