#include "runtime/real.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/fatal.h"

namespace runtime {

namespace {

constexpr int kSignificandBits = 40;
constexpr int kDroppedBits = 64 - kSignificandBits;  // of a 64-bit significand
constexpr int kLeastExponent = -128;                 // of a real's leading bit
constexpr int kGreatestExponent = 126;
constexpr int kBias = 16383;  // of the 15-bit exponent of both long double layouts below

// A finite long double as its sign, the biased exponent of its leading bit
// and 64 bits of significand from that bit on (the top one clear for a zero
// or a denormal). finite_parts fills them in, or returns false for an
// infinity or a NaN.
struct Parts {
  bool negative;
  int biased_exponent;
  std::uint64_t significand;
};

#if LDBL_MANT_DIG == 64
// The x87's extended format (Linux and MinGW alike): the significand with its
// leading bit explicit in the first 8 bytes, then the sign and the exponent.
bool finite_parts(long double value, Parts& parts) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  std::memcpy(&parts.significand, bytes, 8);
  const unsigned top = bytes[8] | static_cast<unsigned>(bytes[9]) << 8;
  parts.negative = (top >> 15) != 0;
  parts.biased_exponent = static_cast<int>(top & 0x7FFF);
  return parts.biased_exponent != 0x7FFF;
}

long double from_parts(const Parts& parts) {
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  std::memcpy(bytes, &parts.significand, 8);
  const unsigned top = static_cast<unsigned>(parts.biased_exponent) | (parts.negative ? 0x8000U : 0U);
  bytes[8] = static_cast<unsigned char>(top & 0xFF);
  bytes[9] = static_cast<unsigned char>(top >> 8);
  std::memcpy(&value, bytes, sizeof value);
  return value;
}
#elif LDBL_MANT_DIG == 113
// The browser build's binary128, whose values the arithmetic holds at the
// x87's 64 bits but whose constants carry 113: the significand is first
// rounded to 64 bits (to nearest, a tie to even), as every operation there
// rounds its operands.
using Bits = unsigned __int128;
constexpr int kFractionBits = 112;
constexpr int kWideDropped = kFractionBits + 1 - 64;

bool finite_parts(long double value, Parts& parts) {
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  const unsigned top = static_cast<unsigned>(bits >> kFractionBits);
  parts.negative = (top >> 15) != 0;
  parts.biased_exponent = static_cast<int>(top & 0x7FFF);
  if (parts.biased_exponent == 0x7FFF) return false;
  if (parts.biased_exponent == 0) {  // a subnormal, far below the least real
    parts.significand = 0;
    return true;
  }
  const Bits significand = (bits & ((Bits{1} << kFractionBits) - 1)) | Bits{1} << kFractionBits;
  Bits kept = significand >> kWideDropped;
  const Bits rest = significand & ((Bits{1} << kWideDropped) - 1);
  const Bits half = Bits{1} << (kWideDropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if ((kept >> 64) != 0) {  // carried into a 65th bit: the next power of two
    kept >>= 1;
    ++parts.biased_exponent;
  }
  parts.significand = static_cast<std::uint64_t>(kept);
  return true;
}

long double from_parts(const Parts& parts) {
  const Bits fraction = Bits{parts.significand & ~(std::uint64_t{1} << 63)} << (kFractionBits - 63);
  const Bits bits = (Bits{parts.negative ? 1U : 0U} << 127) | Bits{static_cast<unsigned>(parts.biased_exponent)}
                                                                    << kFractionBits |
                    fraction;
  long double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
#else
#error "long double is neither the x87's extended format nor binary128"
#endif

}  // namespace

long double largest_real() {
  return std::ldexp(static_cast<long double>((1ULL << kSignificandBits) - 1), 127 - kSignificandBits);
}

// Works on the bits: frexp, ldexp and round are library calls, and a store
// rounds so often that they were a good part of a run's time.
long double round_to_real(long double value) {
  Parts parts{};
  if (!finite_parts(value, parts)) fatal_real_too_large();  // an infinity or a NaN
  if ((parts.significand >> 63) == 0) return 0;  // zero or a denormal, both below the least real
  int exponent = parts.biased_exponent - kBias;
  // Adding half the last kept place rounds by the first dropped bit, a tie
  // away from zero; a carry out of the top makes the next power of two.
  const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
  const std::uint64_t sum = parts.significand + half;
  std::uint64_t kept = sum >> kDroppedBits << kDroppedBits;
  if (sum < parts.significand) {
    kept = std::uint64_t{1} << 63;
    ++exponent;
  }
  // Rounded, a real's range is that of the exponent alone: every 40-bit
  // significand at 2^126 is at most the largest real.
  if (exponent < kLeastExponent) return 0;
  if (exponent > kGreatestExponent) fatal_real_too_large();
  return from_parts({parts.negative, exponent + kBias, kept});
}

}  // namespace runtime
