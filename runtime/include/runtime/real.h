#pragma once
// The real of these programs: a 48-bit binary format with a 40-bit significand
// (a leading 1 and 39 stored bits), an 8-bit exponent and a sign, covering
// magnitudes from 2^-128 to just under 2^127, and 0.
//
// Arithmetic is carried out in long double (a 64-bit significand on x86-64);
// only a store into a Real rounds. That is why Real converts implicitly to long
// double and back: an expression such as `h = h + p * std::log(1 / p) / ln2`
// is evaluated wholly in long double and rounded once, on the assignment.
#include <cfloat>

namespace runtime {

static_assert(LDBL_MANT_DIG >= 64, "arithmetic between stores needs a 64-bit significand");

// Rounds a value to the storage form of a real: 40 significant bits, by the
// first dropped bit (a tie going away from zero). A magnitude below 2^-128
// after rounding becomes 0; one above the largest real ends the program with
// the fatal report. NaN is treated as too large.
long double round_to_real(long double value);

// The largest magnitude a real holds: (2^40 - 1) * 2^87, about 1.7e38.
long double largest_real();

class Real {
 public:
  constexpr Real() = default;
  Real(long double value) : stored_(round_to_real(value)) {}  // NOLINT: a store rounds
  operator long double() const { return stored_; }             // NOLINT: reads are exact

 private:
  long double stored_ = 0;
};

}  // namespace runtime
