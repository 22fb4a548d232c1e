#include "runtime/real.h"

#include <cmath>

#include "runtime/fatal.h"

namespace runtime {

namespace {
constexpr int kSignificandBits = 40;
}

long double largest_real() {
  return std::ldexp(static_cast<long double>((1ULL << kSignificandBits) - 1), 127 - kSignificandBits);
}

long double round_to_real(long double value) {
  if (value == 0) return 0;
  if (std::isnan(value)) fatal_real_too_large();
  const bool negative = value < 0;
  const long double magnitude = negative ? -value : value;
  if (std::isinf(magnitude)) fatal_real_too_large();
  int exponent = 0;
  // magnitude = fraction * 2^exponent with fraction in [0.5, 1); scaling the
  // fraction by 2^40 puts the 40 kept bits before the binary point, exactly,
  // and std::round then rounds by the first dropped bit, a tie away from zero.
  const long double fraction = std::frexp(magnitude, &exponent);
  const long double kept = std::round(std::ldexp(fraction, kSignificandBits));
  const long double rounded = std::ldexp(kept, exponent - kSignificandBits);
  if (rounded < std::ldexp(1.0L, -128)) return 0;
  if (rounded > largest_real()) fatal_real_too_large();
  return negative ? -rounded : rounded;
}

}  // namespace runtime
