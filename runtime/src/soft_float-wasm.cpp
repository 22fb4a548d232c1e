#include "soft_float-wasm.h"

#include <cstdint>
#include <cstring>
#include <utility>

// Everything here works on the bit patterns: an operator on long double would
// call back into extended-wasm.cpp and round at the x87's width.
namespace runtime::soft_float {

namespace {

using Bits = unsigned __int128;
static_assert(sizeof(long double) == sizeof(Bits), "long double is binary128 on this build");

constexpr int kFractionBits = 112;
constexpr int kBias = 16383;
constexpr int kMinExponent = 1 - kBias;  // of the leading bit of the smallest normal value
constexpr int kMaxExponent = kBias;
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

int top_bit(Bits b) {  // b != 0
  const auto high = static_cast<std::uint64_t>(b >> 64);
  if (high != 0) return 127 - __builtin_clzll(high);
  return 63 - __builtin_clzll(static_cast<std::uint64_t>(b));
}

// A finite magnitude as significand * 2^scale.
struct Unpacked {
  Bits significand;
  int scale;
};

Unpacked unpack(Bits magnitude) {
  const int field = static_cast<int>(magnitude >> kFractionBits);
  Bits significand = magnitude & kFractionMask;
  if (field != 0) significand |= kHiddenBit;
  return {significand, (field == 0 ? 1 : field) - kBias - kFractionBits};
}

// significand * 2^scale, plus something positive below 2^scale when
// `sticky`, rounded to `precision` bits (to nearest, a tie to even) and
// packed with the sign. A caller that sets `sticky` hands over at least
// precision + 2 bits, so that the rounding bit and the bits beyond it that
// decide a tie all lie inside `significand` or behind `sticky`.
long double pack(Bits sign, Bits significand, int scale, bool sticky, int precision) {
  if (significand == 0) return from_bits(sign);
  const int leading = top_bit(significand) + scale;
  // The last place kept: precision - 1 below the leading bit, but never
  // below that of the smallest normal value, where gradual underflow begins.
  const int last_place = (leading > kMinExponent ? leading : kMinExponent) - (precision - 1);
  const int dropped = last_place - scale;
  Bits kept;
  if (dropped > 0) {
    bool round_bit = false;
    bool beyond = sticky;
    if (dropped > 128) {
      kept = 0;
      beyond = true;
    } else if (dropped == 128) {
      kept = 0;
      round_bit = (significand >> 127) != 0;
      beyond = beyond || (significand << 1) != 0;
    } else {
      kept = significand >> dropped;
      round_bit = ((significand >> (dropped - 1)) & 1) != 0;
      beyond = beyond || (significand & ((Bits{1} << (dropped - 1)) - 1)) != 0;
    }
    if (round_bit && (beyond || (kept & 1) != 0)) ++kept;
    if (kept == 0) return from_bits(sign);
  } else {
    kept = significand << -dropped;  // fewer bits than the precision: exact
  }
  // The value is kept * 2^last_place, kept below 2^precision (or equal to it
  // after a carry out of the rounding).
  const int kept_top = top_bit(kept);
  const int exponent = kept_top + last_place;
  if (exponent > kMaxExponent) return from_bits(sign | kInfinity);
  if (exponent >= kMinExponent) {
    const Bits aligned = kept_top <= kFractionBits ? kept << (kFractionBits - kept_top) : kept >> (kept_top - kFractionBits);
    return from_bits(sign | (static_cast<Bits>(exponent + kBias) << kFractionBits) | (aligned & kFractionMask));
  }
  // Below the normal range: a subnormal of binary128, whose last place is
  // 2^(kMinExponent - kFractionBits), at or below every last_place here.
  return from_bits(sign | (kept << (last_place - (kMinExponent - kFractionBits))));
}

bool is_nan(Bits magnitude) { return magnitude > kInfinity; }

// What a product and a quotient first need of their operands: the sign of
// the result, the magnitudes, and whether an operand is a NaN (the result is
// then that NaN made quiet, the first one's when both are).
struct Operands {
  Bits product_sign;
  Bits x_magnitude;
  Bits y_magnitude;
  bool nan;
  Bits quiet_nan;
};

Operands operands_of(long double a, long double b) {
  const Bits x = bits_of(a);
  const Bits y = bits_of(b);
  Operands o{(x ^ y) & kSignBit, x & ~kSignBit, y & ~kSignBit, false, 0};
  if (is_nan(o.x_magnitude)) {
    o.nan = true;
    o.quiet_nan = x | kQuietNaN;
  } else if (is_nan(o.y_magnitude)) {
    o.nan = true;
    o.quiet_nan = y | kQuietNaN;
  }
  return o;
}

}  // namespace

long double add(long double a, long double b, int precision) {
  Bits x = bits_of(a);
  Bits y = bits_of(b);
  Bits x_magnitude = x & ~kSignBit;
  Bits y_magnitude = y & ~kSignBit;
  if (is_nan(x_magnitude)) return from_bits(x | kQuietNaN);
  if (is_nan(y_magnitude)) return from_bits(y | kQuietNaN);
  const bool opposite = ((x ^ y) & kSignBit) != 0;
  if (x_magnitude == kInfinity) return y_magnitude == kInfinity && opposite ? from_bits(kQuietNaN) : a;
  if (y_magnitude == kInfinity) return b;
  if (x_magnitude == 0 && y_magnitude == 0) return from_bits(x & y & kSignBit);  // -0 only for -0 + -0
  if (x_magnitude == 0) return round_to_precision(b, precision);
  if (y_magnitude == 0) return round_to_precision(a, precision);
  // The larger magnitude first (for finite values the bit patterns order as
  // the magnitudes do); the result takes its sign.
  if (x_magnitude < y_magnitude) {
    std::swap(x, y);
    std::swap(x_magnitude, y_magnitude);
  }
  const Unpacked larger = unpack(x_magnitude);
  const Unpacked smaller = unpack(y_magnitude);
  // Three guard bits below both significands: a shift of up to three loses
  // nothing, and after a longer one a cancellation takes at most one bit off
  // the top, so the result keeps at least 115 bits whenever `sticky` is set.
  constexpr int kGuardBits = 3;
  const Bits big = larger.significand << kGuardBits;
  Bits small = smaller.significand << kGuardBits;
  const int distance = larger.scale - smaller.scale;
  bool sticky = false;
  if (distance >= 128) {
    small = 0;
    sticky = true;
  } else if (distance > 0) {
    sticky = (small & ((Bits{1} << distance) - 1)) != 0;
    small >>= distance;
  }
  Bits result;
  if (!opposite) {
    result = big + small;
  } else {
    // big - (small + a fraction f of a unit) = (big - small - 1) + (1 - f).
    result = big - small - (sticky ? 1 : 0);
    if (result == 0 && !sticky) return from_bits(0);  // x - x is +0
  }
  return pack(x & kSignBit, result, larger.scale - kGuardBits, sticky, precision);
}

long double subtract(long double a, long double b, int precision) {
  const Bits y = bits_of(b);
  if (is_nan(y & ~kSignBit)) return from_bits(y | kQuietNaN);
  return add(a, from_bits(y ^ kSignBit), precision);
}

long double multiply(long double a, long double b, int precision) {
  const auto [sign, x_magnitude, y_magnitude, nan, quiet_nan] = operands_of(a, b);
  if (nan) return from_bits(quiet_nan);
  if (x_magnitude == kInfinity || y_magnitude == kInfinity) {
    return from_bits(x_magnitude == 0 || y_magnitude == 0 ? kQuietNaN : sign | kInfinity);
  }
  if (x_magnitude == 0 || y_magnitude == 0) return from_bits(sign);
  const Unpacked p = unpack(x_magnitude);
  const Unpacked q = unpack(y_magnitude);
  // The product of the two significands (up to 226 bits) as high * 2^128 + low.
  const auto p_low = static_cast<std::uint64_t>(p.significand);
  const auto p_high = static_cast<std::uint64_t>(p.significand >> 64);
  const auto q_low = static_cast<std::uint64_t>(q.significand);
  const auto q_high = static_cast<std::uint64_t>(q.significand >> 64);
  const Bits low_low = Bits{p_low} * q_low;
  const Bits middle = Bits{p_high} * q_low + Bits{p_low} * q_high;  // below 2^114
  const Bits low = low_low + (middle << 64);
  const Bits high = Bits{p_high} * q_high + (middle >> 64) + (low < low_low ? 1 : 0);
  int scale = p.scale + q.scale;
  if (high == 0) return pack(sign, low, scale, false, precision);
  // The top 128 bits of the product, the rest behind the sticky bit.
  const int shift = 127 - top_bit(high);
  const Bits top = shift == 0 ? high : (high << shift) | (low >> (128 - shift));
  const bool sticky = (low << shift) != 0;
  scale += 128 - shift;
  return pack(sign, top, scale, sticky, precision);
}

long double divide(long double a, long double b, int precision) {
  const auto [sign, x_magnitude, y_magnitude, nan, quiet_nan] = operands_of(a, b);
  if (nan) return from_bits(quiet_nan);
  if (x_magnitude == kInfinity) return from_bits(y_magnitude == kInfinity ? kQuietNaN : sign | kInfinity);
  if (y_magnitude == kInfinity) return from_bits(sign);
  if (y_magnitude == 0) return from_bits(x_magnitude == 0 ? kQuietNaN : sign | kInfinity);
  if (x_magnitude == 0) return from_bits(sign);
  Unpacked n = unpack(x_magnitude);
  Unpacked d = unpack(y_magnitude);
  // Both significands with their leading bit at bit 112 (a subnormal moved up).
  const auto normalize = [](Unpacked& u) {
    const int shift = kFractionBits - top_bit(u.significand);
    u.significand <<= shift;
    u.scale -= shift;
  };
  normalize(n);
  normalize(d);
  Bits dividend = n.significand;
  const Bits divisor = d.significand;
  int scale = n.scale - d.scale;
  if (dividend < divisor) {
    dividend <<= 1;
    --scale;
  }
  // 116 bits of the quotient, by the schoolbook method; the remainder tells
  // whether anything lies beyond them.
  constexpr int kQuotientBits = kQuadPrecision + 3;
  Bits quotient = 0;
  for (int bit = 0; bit < kQuotientBits; ++bit) {
    quotient <<= 1;
    if (dividend >= divisor) {
      dividend -= divisor;
      quotient |= 1;
    }
    dividend <<= 1;
  }
  return pack(sign, quotient, scale - (kQuotientBits - 1), dividend != 0, precision);
}

long double round_to_precision(long double x, int precision) {
  const Bits b = bits_of(x);
  const Bits magnitude = b & ~kSignBit;
  if (magnitude == 0 || magnitude >= kInfinity) return x;
  const Unpacked u = unpack(magnitude);
  return pack(b & kSignBit, u.significand, u.scale, false, precision);
}

long double scale_by_power_of_two(long double x, int n, int precision) {
  const Bits b = bits_of(x);
  const Bits magnitude = b & ~kSignBit;
  if (magnitude == 0 || magnitude >= kInfinity) return x;
  const Unpacked u = unpack(magnitude);
  return pack(b & kSignBit, u.significand, u.scale + n, false, precision);
}

long double split_exponent(long double x, int& exponent) {
  const Bits b = bits_of(x);
  const Bits magnitude = b & ~kSignBit;
  exponent = 0;
  if (magnitude == 0 || magnitude >= kInfinity) return x;
  const Unpacked u = unpack(magnitude);
  exponent = top_bit(u.significand) + u.scale + 1;
  return pack(b & kSignBit, u.significand, u.scale - exponent, false, kQuadPrecision);
}

long double integral(long double x, Toward direction) {
  const Bits b = bits_of(x);
  const Bits sign = b & kSignBit;
  const Bits magnitude = b & ~kSignBit;
  if (magnitude == 0 || magnitude >= kInfinity) return x;
  const Unpacked u = unpack(magnitude);
  if (u.scale >= 0) return x;
  const int fraction_bits = -u.scale;
  Bits whole = 0;
  int fraction_against_half = -1;  // below a half
  if (fraction_bits <= kQuadPrecision) {
    whole = u.significand >> fraction_bits;
    const Bits fraction = u.significand & ((Bits{1} << fraction_bits) - 1);
    const Bits half = Bits{1} << (fraction_bits - 1);
    fraction_against_half = fraction < half ? -1 : fraction == half ? 0 : 1;
  }
  const bool has_fraction = (u.significand & ((fraction_bits >= 128 ? ~Bits{0} : (Bits{1} << fraction_bits) - 1))) != 0;
  bool away = false;  // from zero, to the next whole number
  switch (direction) {
    case Toward::nearest_even: away = fraction_against_half > 0 || (fraction_against_half == 0 && (whole & 1) != 0); break;
    case Toward::nearest_away: away = fraction_against_half >= 0; break;
    case Toward::zero: away = false; break;
    case Toward::down: away = sign != 0 && has_fraction; break;
    case Toward::up: away = sign == 0 && has_fraction; break;
  }
  if (away) ++whole;
  return pack(sign, whole, 0, false, kQuadPrecision);
}

}  // namespace runtime::soft_float
