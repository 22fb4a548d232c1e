#include "runtime/real.h"

#include <cmath>

#include <gtest/gtest.h>

#include "runtime/field_output.h"

namespace {

using runtime::Real;
using runtime::round_to_real;

TEST(RealStore, KeepsFortySignificantBits) {
  const long double exact = std::ldexp(static_cast<long double>((1ULL << 40) - 1), -40);
  EXPECT_EQ(round_to_real(exact), exact);
  // One bit more than a real holds: the first dropped bit decides.
  const long double below_half = 1 + std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60);
  EXPECT_EQ(round_to_real(below_half), 1.0L);
  const long double above_half = 1 + std::ldexp(1.0L, -40) + std::ldexp(1.0L, -60);
  EXPECT_EQ(round_to_real(above_half), 1 + std::ldexp(1.0L, -39));
}

TEST(RealStore, TieGoesAwayFromZero) {
  const long double tie = 1 + std::ldexp(1.0L, -40);  // exactly halfway between two reals
  EXPECT_EQ(round_to_real(tie), 1 + std::ldexp(1.0L, -39));
  EXPECT_EQ(round_to_real(-tie), -(1 + std::ldexp(1.0L, -39)));
  const long double even_tie = 1 + std::ldexp(3.0L, -40);  // a tie whose lower neighbour is odd
  EXPECT_EQ(round_to_real(even_tie), 1 + std::ldexp(2.0L, -39));
}

TEST(RealStore, TinyMagnitudesFlushToZero) {
  EXPECT_EQ(round_to_real(std::ldexp(1.0L, -128)), std::ldexp(1.0L, -128));
  EXPECT_EQ(round_to_real(std::ldexp(1.0L, -129)), 0.0L);
  EXPECT_EQ(round_to_real(-std::ldexp(1.0L, -140)), 0.0L);
  EXPECT_FALSE(std::signbit(round_to_real(-std::ldexp(1.0L, -140))));
}

TEST(RealStore, LargestRealIsKept) {
  EXPECT_EQ(round_to_real(runtime::largest_real()), runtime::largest_real());
  // Just below the tie above it: rounded down to it.
  const long double below_tie = runtime::largest_real() + std::ldexp(1.0L, 86) - std::ldexp(1.0L, 63);
  EXPECT_EQ(round_to_real(below_tie), runtime::largest_real());
  EXPECT_NEAR(static_cast<double>(runtime::largest_real()), 1.7e38, 0.01e38);
}

TEST(RealStoreDeathTest, TooLargeEndsTheProgram) {
  EXPECT_EXIT(round_to_real(std::ldexp(1.0L, 127)), testing::ExitedWithCode(1), "");
  // The tie above the largest real rounds away from zero, to 2^127.
  EXPECT_EXIT(round_to_real(-(runtime::largest_real() + std::ldexp(1.0L, 86))), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(round_to_real(std::nanl("")), testing::ExitedWithCode(1), "");
}

TEST(RealStore, ArithmeticBetweenStoresIsExtended) {
  // 1/3 stored, times 3: the product is formed in long double, then stored.
  const Real third = 1.0L / 3;
  const Real product = third * 3;
  EXPECT_NE(static_cast<long double>(third), 1.0L / 3);
  EXPECT_EQ(static_cast<long double>(product), round_to_real(static_cast<long double>(third) * 3));
}

TEST(RealStore, KraftTermsOfAnInexactExponentialAreExact) {
  // 1 / e^(l ln 2) is not exactly 2^-l in long double; its store is.
  for (int length = 1; length <= 37; ++length) {
    const Real term = 1 / std::exp(length * std::log(2.0L));
    EXPECT_EQ(static_cast<long double>(term), std::ldexp(1.0L, -length)) << length;
  }
}

TEST(RealStore, StoredFrequencyPrintsDifferentlyFromTheExactQuotient) {
  // 1/800 = 0.00125 lies just below the tie at 4 decimals in long double and
  // just above it once stored as a real, so which of the two is printed shows.
  const long double quotient = 1.0L / 800;
  const Real stored = quotient;
  EXPECT_EQ(runtime::fixed_notation(quotient, 4), "0.0012");
  EXPECT_EQ(runtime::fixed_notation(stored, 4), "0.0013");
}

}  // namespace
