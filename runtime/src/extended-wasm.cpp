// The browser build's long double arithmetic at the width of the native
// builds' x87 registers.
//
// Natively every operation on long double rounds its exact result to a 64-bit
// significand; here long double is binary128, and the compiler turns + - * /
// into calls to __addtf3, __subtf3, __multf3 and __divtf3. Defining them here
// (the linker takes a symbol from the program's own libraries before the
// compiler's runtime) makes each round to 64 bits as the x87 does, so a
// quotient printed unstored (a frequency count / total in the code table) or
// a value rounded twice (to 64 bits, then to the 40 of a stored real) comes
// out as the native build's to the last bit, and so does every digit printed
// from it. Binary128 holds every x87 value exactly and has the same exponent
// range, so only the roundings had to change.
//
// Every operand is first rounded to 64 bits as well. The values the programs
// compute are held at that width already (conversions from integers and
// doubles are exact, and logl and expl in math-wasm.cpp round to it); what is
// not is a long double constant, which the native compiler rounds to 64 bits
// and this one to 113.
//
// The C library's rounding functions (roundl, rintl, ...) add and subtract
// 2^112 to find the integral part, which only works at binary128's width, so
// they are done here on the bits as well.
#include "soft_float-wasm.h"

namespace {

using runtime::soft_float::kExtendedPrecision;
using runtime::soft_float::Toward;

long double held(long double x) { return runtime::soft_float::round_to_precision(x, kExtendedPrecision); }

long double integral_held(long double x, Toward direction) {
  return runtime::soft_float::integral(held(x), direction);
}

}  // namespace

extern "C" long double __addtf3(long double a, long double b) {
  return runtime::soft_float::add(held(a), held(b), kExtendedPrecision);
}

extern "C" long double __subtf3(long double a, long double b) {
  return runtime::soft_float::subtract(held(a), held(b), kExtendedPrecision);
}

extern "C" long double __multf3(long double a, long double b) {
  return runtime::soft_float::multiply(held(a), held(b), kExtendedPrecision);
}

extern "C" long double __divtf3(long double a, long double b) {
  return runtime::soft_float::divide(held(a), held(b), kExtendedPrecision);
}

extern "C" long double roundl(long double x) { return integral_held(x, Toward::nearest_away); }
extern "C" long double rintl(long double x) { return integral_held(x, Toward::nearest_even); }
extern "C" long double nearbyintl(long double x) { return integral_held(x, Toward::nearest_even); }
extern "C" long double truncl(long double x) { return integral_held(x, Toward::zero); }
extern "C" long double floorl(long double x) { return integral_held(x, Toward::down); }
extern "C" long double ceill(long double x) { return integral_held(x, Toward::up); }

// An integral long double converts to an integer exactly.
extern "C" long long llrintl(long double x) { return static_cast<long long>(rintl(x)); }
extern "C" long lrintl(long double x) { return static_cast<long>(rintl(x)); }
extern "C" long long llroundl(long double x) { return static_cast<long long>(roundl(x)); }
extern "C" long lroundl(long double x) { return static_cast<long>(roundl(x)); }

// The library's scalbnl multiplies by a power of two, which an operand of
// more than 64 bits would not survive; these work on the bits at the x87's
// width, as its fscale and fxtract do.
extern "C" long double ldexpl(long double x, int n) {
  return runtime::soft_float::scale_by_power_of_two(held(x), n, kExtendedPrecision);
}
extern "C" long double scalbnl(long double x, int n) { return ldexpl(x, n); }
extern "C" long double frexpl(long double x, int* exponent) {
  return runtime::soft_float::split_exponent(held(x), *exponent);
}
