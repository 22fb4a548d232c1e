// The natural logarithm and exponential of long double for the browser build.
//
// There long double is IEEE binary128 (a 113-bit significand) carried out in
// software, and the C library's logl and expl only reach double precision.
// The programs round every stored real to 40 bits, so an error near bit 53
// decides the stored bit now and then: an entropy term, and with it an
// equality verdict or a printed tie, could differ from the native build's,
// whose x87 results are good to 64 bits. These two are good to a few units
// in the last place of binary128, far below what any store keeps. Defining
// them here takes the place of the library's (the linker takes a symbol from
// the program's own libraries before the C library's).
//
// Both are plain series after a reduction by powers of two. The programs
// take logarithms per symbol or per code word, never per character, so a few
// dozen software multiplications a call cost nothing that shows.
//
// The division of binary128 is here too (__divtf3, the compiler's own call
// for a long double division). The one of Emscripten 3.1.6's compiler-rt
// gives twice the quotient for some divisors whose significand is all ones:
// 1 / (128 - 2^-106) comes out as 2^-6. The programs divide by such values
// (1 / e^(L ln 2) in the Kraft sum is one), so the division is done here by
// the schoolbook method on the 113-bit significands, rounded to nearest even.
// Its multiplication (__multf3) rounds some products of significands of
// nearly all ones one unit low, so that is done here as well, from four
// 64-bit partial products.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// ln 2 to binary128, and split for the exponential's reduction: kLn2High has
// its last 16 bits zero, so k * kLn2High is exact for |k| < 2^16, and
// kLn2High + kLn2Low is ln 2 to about 2^-200.
constexpr long double kLn2 = 0x1.62e42fefa39ef35793c7673007e6p-1L;
constexpr long double kLn2High = 0x1.62e42fefa39ef35793c767300000p-1L;
constexpr long double kLn2Low = 0x1.f97b57a079a193394c5b16c5068cp-103L;
constexpr long double kSqrtHalf = 0x1.6a09e667f3bcc908b2fb1366ea95p-1L;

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
  const long double s = (x - 1) / (x + 1);  // x - 1 is exact here
  const long double z = s * s;
  long double sum = kLog.inverse_odd[kLogTerms - 1];
  for (int k = kLogTerms - 2; k >= 0; --k) sum = kLog.inverse_odd[k] + z * sum;
  return 2 * s * sum;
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
  for (int n = kExpDegree - 1; n >= 0; --n) sum = kExp.inverse_factorial[n] + r * sum;
  return sum;
}

}  // namespace

extern "C" long double logl(long double x) {
  if (std::isnan(x) || x < 0) return std::numeric_limits<long double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<long double>::infinity();
  if (std::isinf(x)) return x;
  int exponent = 0;
  long double m = std::frexp(x, &exponent);  // x = m 2^exponent, m in [1/2, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --exponent;
  }
  return exponent * kLn2 + log_near_one(m);
}

extern "C" long double expl(long double x) {
  if (std::isnan(x)) return x;
  // Beyond these e^x is no finite binary128, or is below its least subnormal.
  if (x > 11357.3L) return std::numeric_limits<long double>::infinity();
  if (x < -11433.0L) return 0;
  // x = k ln2 + r with |r| <= ln2 / 2, so e^x = 2^k e^r.
  const long double k = std::nearbyint(x / kLn2);
  const long double r = (x - k * kLn2High) - k * kLn2Low;
  return std::ldexp(exp_small(r), static_cast<int>(k));
}

namespace {

using Bits = unsigned __int128;

constexpr int kFractionBits = 112;
constexpr int kExponentBias = 16383;
constexpr unsigned kExponentAll = 0x7FFF;
constexpr Bits kHiddenBit = Bits{1} << kFractionBits;
constexpr Bits kFractionMask = kHiddenBit - 1;
constexpr Bits kSignBit = Bits{1} << 127;
constexpr Bits kInfinity = Bits{kExponentAll} << kFractionBits;
constexpr Bits kQuietNaN = kInfinity | (Bits{1} << (kFractionBits - 1));

Bits bits_of(long double x) {
  Bits b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

long double from_bits(Bits b) {
  long double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The significand with its leading 1 at bit 112, and the exponent that goes
// with it (a subnormal is shifted up, its exponent going below 1).
void unpack(Bits magnitude, Bits& significand, int& exponent) {
  exponent = static_cast<int>(magnitude >> kFractionBits);
  significand = magnitude & kFractionMask;
  if (exponent != 0) {
    significand |= kHiddenBit;
    return;
  }
  exponent = 1;
  while ((significand & kHiddenBit) == 0) {
    significand <<= 1;
    --exponent;
  }
}

// Rounds a result to nearest even and packs it: `bits` holds the 113-bit
// significand (leading 1 at bit 113) and one more bit below it, the rounding
// bit; `sticky` tells whether anything nonzero lies beyond; `exponent` is the
// biased exponent of the leading bit.
long double round_to_binary128(Bits sign, int exponent, Bits bits, bool sticky) {
  int shift = 1;  // drops the rounding bit
  if (exponent < 1) {
    // A subnormal result: the significand moves down to exponent 1.
    shift += 1 - exponent;
    exponent = 1;
  }
  bool round_bit = false;
  Bits kept = 0;
  if (shift > kFractionBits + 2) {
    sticky = sticky || bits != 0;
  } else {
    round_bit = ((bits >> (shift - 1)) & 1) != 0;
    sticky = sticky || (bits & ((Bits{1} << (shift - 1)) - 1)) != 0;
    kept = bits >> shift;
  }
  if (round_bit && (sticky || (kept & 1) != 0)) ++kept;
  // The leading bit of a normal significand adds one to the exponent field,
  // and a rounding carry out of the significand adds one more: both are right.
  const Bits result = (static_cast<Bits>(exponent - 1) << kFractionBits) + kept;
  if (result >= kInfinity) return from_bits(sign | kInfinity);
  return from_bits(sign | result);
}

}  // namespace

extern "C" long double __divtf3(long double a, long double b) {
  const Bits a_bits = bits_of(a);
  const Bits b_bits = bits_of(b);
  const Bits sign = (a_bits ^ b_bits) & kSignBit;
  const Bits a_magnitude = a_bits & ~kSignBit;
  const Bits b_magnitude = b_bits & ~kSignBit;
  if (a_magnitude > kInfinity) return from_bits(a_bits | kQuietNaN);
  if (b_magnitude > kInfinity) return from_bits(b_bits | kQuietNaN);
  if (a_magnitude == kInfinity) return from_bits(b_magnitude == kInfinity ? kQuietNaN : sign | kInfinity);
  if (b_magnitude == kInfinity) return from_bits(sign);
  if (b_magnitude == 0) return from_bits(a_magnitude == 0 ? kQuietNaN : sign | kInfinity);
  if (a_magnitude == 0) return from_bits(sign);

  Bits dividend;
  Bits divisor;
  int a_exponent;
  int b_exponent;
  unpack(a_magnitude, dividend, a_exponent);
  unpack(b_magnitude, divisor, b_exponent);
  int exponent = a_exponent - b_exponent + kExponentBias;  // biased, of a quotient in [1, 2)
  if (dividend < divisor) {
    dividend <<= 1;
    --exponent;
  }
  // 113 bits of the quotient and one more, the rounding bit; what remains
  // tells whether anything lies beyond it.
  Bits quotient = 0;
  for (int bit = 0; bit <= kFractionBits + 1; ++bit) {
    quotient <<= 1;
    if (dividend >= divisor) {
      dividend -= divisor;
      quotient |= 1;
    }
    dividend <<= 1;
  }
  return round_to_binary128(sign, exponent, quotient, dividend != 0);
}

extern "C" long double __multf3(long double a, long double b) {
  const Bits a_bits = bits_of(a);
  const Bits b_bits = bits_of(b);
  const Bits sign = (a_bits ^ b_bits) & kSignBit;
  const Bits a_magnitude = a_bits & ~kSignBit;
  const Bits b_magnitude = b_bits & ~kSignBit;
  if (a_magnitude > kInfinity) return from_bits(a_bits | kQuietNaN);
  if (b_magnitude > kInfinity) return from_bits(b_bits | kQuietNaN);
  if (a_magnitude == kInfinity || b_magnitude == kInfinity) {
    return from_bits(a_magnitude == 0 || b_magnitude == 0 ? kQuietNaN : sign | kInfinity);
  }
  if (a_magnitude == 0 || b_magnitude == 0) return from_bits(sign);

  Bits a_significand;
  Bits b_significand;
  int a_exponent;
  int b_exponent;
  unpack(a_magnitude, a_significand, a_exponent);
  unpack(b_magnitude, b_significand, b_exponent);
  // The 226-bit product as high * 2^128 + low.
  const std::uint64_t a_low = static_cast<std::uint64_t>(a_significand);
  const std::uint64_t a_high = static_cast<std::uint64_t>(a_significand >> 64);
  const std::uint64_t b_low = static_cast<std::uint64_t>(b_significand);
  const std::uint64_t b_high = static_cast<std::uint64_t>(b_significand >> 64);
  const Bits low_low = Bits{a_low} * b_low;
  const Bits middle = Bits{a_high} * b_low + Bits{a_low} * b_high;  // below 2^114
  const Bits low = low_low + (middle << 64);
  const Bits high = Bits{a_high} * b_high + (middle >> 64) + (low < low_low ? 1 : 0);
  // The product lies in [2^224, 2^226): its leading bit is bit 224 or 225.
  const int top = (high >> 97) != 0 ? 225 : 224;
  const int dropped = top - kFractionBits - 1;  // 111 or 112 bits below the rounding bit
  const Bits bits = (high << (128 - dropped)) | (low >> dropped);
  const bool sticky = (low & ((Bits{1} << dropped) - 1)) != 0;
  const int exponent = a_exponent + b_exponent - kExponentBias + (top - 224);
  return round_to_binary128(sign, exponent, bits, sticky);
}
