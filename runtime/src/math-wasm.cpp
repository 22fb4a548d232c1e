// The natural logarithm and exponential of long double for the browser build,
// giving the values of the native builds' x87 functions.
//
// Natively logl is the x87's fyl2x with y = ln 2 as the x87 holds it: the
// result is ln2_64 * log2 x rounded to 64 bits, where ln2_64 is ln 2 rounded
// to 64 bits (0xB17217F7D1CF79AC * 2^-64, half a unit above ln 2 at most). That is
// not ln x rounded to 64 bits: the two differ in about one argument of four.
// So the logarithm here computes ln x at binary128's width, multiplies it by
// ln2_64 / ln 2 and rounds that once to 64 bits; for a power of two, where
// fyl2x's product k * ln2_64 is exact before its rounding and may sit on a
// tie, that product is rounded directly. The exponential is e^x rounded to
// 64 bits, which the native expl gives to within its last bit.
//
// Both are plain series after a reduction by powers of two, evaluated with
// the binary128 operations of soft_float-wasm.h (the operators of long
// double round at the x87's width on this build, see extended-wasm.cpp).
// The programs take logarithms per symbol or per code word, never per
// character, so a few dozen software operations a call cost nothing that
// shows. Defining logl and expl here takes the place of the library's,
// which only reach double precision (the linker takes a symbol from the
// program's own libraries before the C library's).
#include <cmath>
#include <limits>

#include "soft_float-wasm.h"

namespace {

using runtime::soft_float::kExtendedPrecision;
using runtime::soft_float::kQuadPrecision;

long double add(long double a, long double b) { return runtime::soft_float::add(a, b, kQuadPrecision); }
long double subtract(long double a, long double b) { return runtime::soft_float::subtract(a, b, kQuadPrecision); }
long double multiply(long double a, long double b) { return runtime::soft_float::multiply(a, b, kQuadPrecision); }
long double divide(long double a, long double b) { return runtime::soft_float::divide(a, b, kQuadPrecision); }

// ln 2 to binary128, and split for the exponential's reduction: kLn2High has
// its last 16 bits zero, so k * kLn2High is exact for |k| < 2^16, and
// kLn2High + kLn2Low is ln 2 to about 2^-200.
constexpr long double kLn2 = 0x1.62e42fefa39ef35793c7673007e6p-1L;
constexpr long double kLn2High = 0x1.62e42fefa39ef35793c767300000p-1L;
constexpr long double kLn2Low = 0x1.f97b57a079a193394c5b16c5068cp-103L;
constexpr long double kSqrtHalf = 0x1.6a09e667f3bcc908b2fb1366ea95p-1L;

// ln 2 as the x87 loads it (fldln2, rounded to nearest), and its ratio to ln
// 2, both computed by the compiler at binary128's width.
constexpr long double kLn2Extended = 0x1.62e42fefa39ef358p-1L;
constexpr long double kExtendedLn2Ratio = kLn2Extended / kLn2;

// ln x for x in [sqrt(1/2), sqrt(2)): with s = (x - 1) / (x + 1), ln x is
// 2 atanh s = 2 (s + s^3/3 + s^5/5 + ...). |s| <= 0.1716, so s^2 <= 0.0295
// and 24 terms of the series in s^2 leave less than 2^-117.
constexpr int kLogTerms = 24;

struct LogCoefficients {
  long double inverse_odd[kLogTerms];  // 1 / (2k + 1)
};

constexpr LogCoefficients log_coefficients() {
  LogCoefficients c{};
  for (int k = 0; k < kLogTerms; ++k) c.inverse_odd[k] = 1.0L / (2 * k + 1);
  return c;
}

constexpr LogCoefficients kLog = log_coefficients();

long double log_near_one(long double x) {
  const long double s = divide(subtract(x, 1), add(x, 1));  // x - 1 is exact here
  const long double z = multiply(s, s);
  long double sum = kLog.inverse_odd[kLogTerms - 1];
  for (int k = kLogTerms - 2; k >= 0; --k) sum = add(kLog.inverse_odd[k], multiply(z, sum));
  return multiply(multiply(2, s), sum);
}

// e^r for |r| <= ln2 / 2: the Taylor series to r^27/27!; the first term left
// out, r^28/28!, is below 2^-135.
constexpr int kExpDegree = 27;

struct ExpCoefficients {
  long double inverse_factorial[kExpDegree + 1];
};

constexpr ExpCoefficients exp_coefficients() {
  ExpCoefficients c{};
  c.inverse_factorial[0] = 1;
  for (int n = 1; n <= kExpDegree; ++n) c.inverse_factorial[n] = c.inverse_factorial[n - 1] / n;
  return c;
}

constexpr ExpCoefficients kExp = exp_coefficients();

long double exp_small(long double r) {
  long double sum = kExp.inverse_factorial[kExpDegree];
  for (int n = kExpDegree - 1; n >= 0; --n) sum = add(kExp.inverse_factorial[n], multiply(r, sum));
  return sum;
}

}  // namespace

extern "C" long double logl(long double x) {
  x = runtime::soft_float::round_to_precision(x, kExtendedPrecision);
  if (std::isnan(x) || x < 0) return std::numeric_limits<long double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<long double>::infinity();
  if (std::isinf(x)) return x;
  int exponent = 0;
  long double m = runtime::soft_float::split_exponent(x, exponent);  // x = m 2^exponent, m in [1/2, 1)
  if (m < kSqrtHalf) {
    m = runtime::soft_float::scale_by_power_of_two(m, 1, kQuadPrecision);
    --exponent;
  }
  if (m == 1) return runtime::soft_float::multiply(exponent, kLn2Extended, kExtendedPrecision);
  const long double ln = add(multiply(exponent, kLn2), log_near_one(m));
  return runtime::soft_float::multiply(ln, kExtendedLn2Ratio, kExtendedPrecision);
}

extern "C" long double expl(long double x) {
  x = runtime::soft_float::round_to_precision(x, kExtendedPrecision);
  if (std::isnan(x)) return x;
  // Beyond these e^x is no finite value, or is below the least x87 denormal.
  if (x > 11357.3L) return std::numeric_limits<long double>::infinity();
  if (x < -11400.0L) return 0;
  // x = k ln2 + r with |r| <= ln2 / 2, so e^x = 2^k e^r.
  const long double k = runtime::soft_float::integral(divide(x, kLn2), runtime::soft_float::Toward::nearest_even);
  const long double r = subtract(subtract(x, multiply(k, kLn2High)), multiply(k, kLn2Low));
  return runtime::soft_float::scale_by_power_of_two(exp_small(r), static_cast<int>(k), kExtendedPrecision);
}
