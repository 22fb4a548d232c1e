#include "runtime/field_output.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using runtime::fixed_notation;

struct FixedCase {
  long double value;
  int decimals;
  const char* text;
};

TEST(FixedNotation, RoundsFromTheExactBinaryValueWithTiesAwayFromZero) {
  const FixedCase cases[] = {
      {15.625L, 2, "15.63"},    // an exact tie: printf would give 15.62
      {0.125L, 2, "0.13"},      // exact tie
      {-0.125L, 2, "-0.13"},    // exact tie, negative
      {2.5L, 0, "3"},           // exact tie, no decimals
      {0.5L, 4, "0.5000"},
      {0.0L, 4, "0.0000"},
      {1.0L / 3, 4, "0.3333"},
      {2.0L / 3, 4, "0.6667"},
      {9.99995L, 4, "10.0000"},  // 9.99995 is a hair above the tie in binary
      {99.999L, 2, "100.00"},
      {12.5L, 2, "12.50"},
      {1e20L, 2, "100000000000000000000.00"},
      {0.1L, 1, "0.1"},
      {0.05L, 1, "0.1"},         // 0.05 in binary lies above the tie
      {static_cast<long double>(0.15), 1, "0.1"},  // the double 0.15 lies below the tie
  };
  for (const FixedCase& c : cases) EXPECT_EQ(fixed_notation(c.value, c.decimals), c.text) << c.text;
}

TEST(FixedNotation, ReadsTheDigitsOfTheWholeRangeOffTheBits) {
  const FixedCase cases[] = {
      {470.0L / 1600, 4, "0.2937"},  // 0.29375 as an x87 quotient lies a hair below the tie
      {std::ldexp(1.0L, 100), 0, "1267650600228229401496703205376"},
      {-std::ldexp(1.0L, 127), 1, "-170141183460469231731687303715884105728.0"},
      {std::ldexp(1.0L, -1074), 4, "0.0000"},
      {std::ldexp(3.0L, -6), 5, "0.04688"},  // 0.046875, a tie at 5 decimals
      {-0.0L, 2, "0.00"},
  };
  for (const FixedCase& c : cases) EXPECT_EQ(fixed_notation(c.value, c.decimals), c.text) << c.text;
}

#if defined(__GLIBC__) && LDBL_MANT_DIG == 64
// glibc prints a long double's exact decimal expansion; rounding that by its
// first dropped digit is what fixed_notation must give, over every exponent.
std::string rounded_from_glibc(long double value, int decimals) {
  static char exact[17000];
  std::snprintf(exact, sizeof exact, "%.*Lf", 16600, std::fabs(value));
  const std::string digits(exact);
  const std::size_t point = digits.find('.');
  std::string kept = digits.substr(0, point) + digits.substr(point + 1, static_cast<std::size_t>(decimals));
  if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(0, 1, '1');
    } else {
      ++kept[i - 1];
    }
  }
  const std::size_t whole = kept.size() - static_cast<std::size_t>(decimals);
  std::string out = value < 0 ? "-" : "";
  out += kept.substr(0, whole);
  if (decimals > 0) {
    out += '.';
    out += kept.substr(whole);
  }
  return out;
}

TEST(FixedNotation, AgreesWithTheExactExpansionOfGlibc) {
  std::mt19937_64 random(2026);
  for (int i = 0; i < 20000; ++i) {
    const long double fraction = std::ldexp(static_cast<long double>(random() | 1ULL << 63), -64);
    const int exponent = i % 50 == 0 ? static_cast<int>(random() % 32700) - 16440 : static_cast<int>(random() % 160) - 80;
    const long double value = (random() & 1) != 0 ? -std::ldexp(fraction, exponent) : std::ldexp(fraction, exponent);
    const int decimals = static_cast<int>(random() % 8);
    ASSERT_EQ(fixed_notation(value, decimals), rounded_from_glibc(value, decimals)) << static_cast<double>(value);
  }
}
#endif

TEST(FieldOutput, RightAlignsAndWidensForLongValues) {
  EXPECT_EQ(runtime::real_field(0.5L, 9, 4), "   0.5000");
  EXPECT_EQ(runtime::real_field(5.247928L, 10, 4), "    5.2479");
  EXPECT_EQ(runtime::real_field(123456.5L, 6, 3), "123456.500");
  EXPECT_EQ(runtime::integer_field(7, 3), "  7");
  EXPECT_EQ(runtime::integer_field(-12, 3), "-12");
  EXPECT_EQ(runtime::integer_field(12345, 3), "12345");
  EXPECT_EQ(runtime::string_field("01", 15), "             01");
  EXPECT_EQ(runtime::string_field("", 3), "   ");
  EXPECT_EQ(runtime::string_field("0123456789abcdef", 15), "0123456789abcdef");
}

}  // namespace
