#include "runtime/field_output.h"

#include <gtest/gtest.h>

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
