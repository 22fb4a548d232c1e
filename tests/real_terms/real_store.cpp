// runtime::round_to_real, which works on the bits of a long double, against
// the formula it replaced: frexp, std::round of the fraction scaled by 2^40,
// ldexp back. Every build runs it (the browser build's as a module, whose
// long double is binary128 held at the x87's width, beside the native one)
// over some two million values that lean towards where the two could part:
// every exponent around the reals' range, the dropped bits on either side of
// the tie, a carry into the next power of two, the borders of the range.
//
// One line per group of values: how many, how many the formula finds too
// large (those are left out, as a store of them ends the program), how many
// are stored differently, and a digest of the stored values that the
// browser build's test compares with the native one. Exits with status 1
// when any value is stored differently.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/console.h"
#include "runtime/real.h"

namespace {

// The store as the formula had it, with "too large" returned instead of
// ending the program.
long double formula_store(long double value, bool& too_large) {
  too_large = false;
  if (value == 0) return 0;
  if (std::isnan(value) || std::isinf(value)) {
    too_large = true;
    return 0;
  }
  const bool negative = value < 0;
  const long double magnitude = negative ? -value : value;
  int exponent = 0;
  const long double fraction = std::frexp(magnitude, &exponent);
  const long double kept = std::round(std::ldexp(fraction, 40));
  const long double rounded = std::ldexp(kept, exponent - 40);
  if (rounded < std::ldexp(1.0L, -128)) return 0;
  if (rounded > runtime::largest_real()) {
    too_large = true;
    return 0;
  }
  return negative ? -rounded : rounded;
}

std::uint64_t state = 0x9E3779B97F4A7C15ULL;

std::uint64_t next_random() {  // splitmix64
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct Group {
  const char* name;
  long cases = 0;
  long too_large = 0;
  long differing = 0;
  std::uint64_t digest = 14695981039346656037ULL;
  bool with_digest = true;

  void add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      digest ^= (value >> (8 * i)) & 0xFF;
      digest *= 1099511628211ULL;
    }
  }

  void check(long double value) {
    ++cases;
    bool formula_too_large = false;
    const long double expected = formula_store(value, formula_too_large);
    if (formula_too_large) {
      ++too_large;
      return;
    }
    const long double stored = runtime::round_to_real(value);
    if (stored != expected || std::signbit(stored) != std::signbit(expected)) {
      if (differing++ < 5) {
        std::fprintf(stderr, "%s: %.25Lg stored as %.25Lg, the formula gives %.25Lg\n", name, value, stored, expected);
      }
    }
    int exponent = 0;
    const long double fraction = std::frexp(stored, &exponent);
    add(static_cast<std::uint64_t>(std::ldexp(std::fabs(fraction), 40)));
    add(static_cast<std::uint64_t>(static_cast<std::int64_t>(exponent) * 2 + (stored < 0 ? 1 : 0)));
  }

  void report() const {
    char line[160];
    if (with_digest) {
      std::snprintf(line, sizeof line, "%s: %ld values, %ld too large, %ld stored differently, digest %016llx", name,
                    cases, too_large, differing, static_cast<unsigned long long>(digest));
    } else {
      std::snprintf(line, sizeof line, "%s: %ld values, %ld too large, %ld stored differently", name, cases, too_large,
                    differing);
    }
    runtime::console_write_line(line);
  }
};

// significand * 2^(exponent - 63), the leading bit of a 64-bit significand
// at 2^exponent: exact on every build for a normal result.
long double value_of(std::uint64_t significand, int exponent, bool negative) {
  const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent - 63);
  return negative ? -magnitude : magnitude;
}

// The kept 40 bits and the dropped 24 of a significand whose rounding is
// decided there: the least and the greatest kept, a carry, and the dropped
// bits on either side of the tie.
constexpr std::uint64_t kTie = std::uint64_t{1} << 23;
constexpr std::uint64_t kKeptPatterns[] = {
    std::uint64_t{1} << 39, (std::uint64_t{1} << 39) + 1, (std::uint64_t{1} << 40) - 1, (std::uint64_t{1} << 40) - 2,
    0xAAAAAAAAAAULL, 0xD555555555ULL, 0x8000000001ULL, 0xFFFFFFFFFEULL};
constexpr std::uint64_t kDroppedPatterns[] = {0,        1,        2,        kTie - 2, kTie - 1, kTie,
                                              kTie + 1, kTie + 2, 0xFFFFFE, 0xFFFFFF, 0x400000, 0xC00000};

void boundaries(Group& group) {
  for (int exponent = -140; exponent <= 140; ++exponent) {
    for (const bool negative : {false, true}) {
      for (const std::uint64_t kept : kKeptPatterns) {
        for (const std::uint64_t dropped : kDroppedPatterns) group.check(value_of(kept << 24 | dropped, exponent, negative));
      }
      for (int i = 0; i < 64; ++i) {
        const std::uint64_t kept = (next_random() >> 24) | std::uint64_t{1} << 39;
        for (const std::uint64_t dropped : kDroppedPatterns) group.check(value_of(kept << 24 | dropped, exponent, negative));
      }
    }
  }
}

void random_values(Group& group) {
  for (int i = 0; i < 1500000; ++i) {
    const std::uint64_t bits = next_random();
    const std::uint64_t significand = next_random() | std::uint64_t{1} << 63;
    const int exponent = static_cast<int>(bits % 291) - 145;
    group.check(value_of(significand, exponent, ((bits >> 32) & 1) != 0));
  }
}

// Far outside the reals' range, the smallest normal and denormal values, the
// infinities, a NaN, zeros, and the quotients and constants a program forms.
void extremes(Group& group) {
  for (const int exponent : {-16382, -16000, -4000, -1022, -1000, -300, -200, -160, 160, 200, 1000, 16000, 16383}) {
    for (const bool negative : {false, true}) {
      group.check(value_of(std::uint64_t{1} << 63, exponent, negative));
      group.check(value_of(~std::uint64_t{0}, exponent, negative));
    }
  }
  for (const long double denormal : {LDBL_MIN / 2, LDBL_MIN / 3, LDBL_TRUE_MIN, -LDBL_TRUE_MIN, -LDBL_MIN / 5}) {
    group.check(denormal);
  }
  for (const long double special : {0.0L, -0.0L, HUGE_VALL, -HUGE_VALL, std::nanl(""), LDBL_MAX, -LDBL_MAX}) {
    group.check(special);
  }
  for (int total = 1; total <= 3000; ++total) {
    for (int count = 1; count <= 40; ++count) {
      group.check(static_cast<long double>(count) / total);
      group.check(std::log(static_cast<long double>(count) / total));
    }
  }
}

// Values with more significant bits than the x87 holds, which only the
// browser build's binary128 has (its constants): stored there as the 64-bit
// value they round to. Natively the same draws give 64-bit values, so only
// the counts are compared between builds.
void wide_values(Group& group) {
  group.with_digest = false;
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t high = next_random() | std::uint64_t{1} << 63;
    std::uint64_t low = next_random() >> 15;  // the 49 bits below the x87's last place
    if (i % 4 == 0) low = std::uint64_t{1} << 48;  // a tie at 64 bits
    if (i % 8 == 1) low = (std::uint64_t{1} << 48) + 1;
    const std::uint64_t bits = next_random();
    const int exponent = static_cast<int>(bits % 281) - 140;
    const bool negative = ((bits >> 40) & 1) != 0;
    long double value = value_of(high, exponent, negative);
#if LDBL_MANT_DIG == 113
    using Bits = unsigned __int128;
    Bits layout;
    std::memcpy(&layout, &value, sizeof layout);
    layout |= Bits{low};  // the 49 lowest fraction bits, zero in a 64-bit value
    std::memcpy(&value, &layout, sizeof value);
#else
    static_cast<void>(low);  // no room for them in the x87's format
#endif
    group.check(value);
  }
  for (const long double constant : {0.1L, 0.3L, 1e-5L, 2.718281828459045235360287471352662L, 1.7e38L, 1.2e-38L}) {
    group.check(constant);
  }
}

}  // namespace

int main() {
  Group groups[] = {{"boundaries"}, {"random"}, {"extremes"}, {"wide"}};
  boundaries(groups[0]);
  random_values(groups[1]);
  extremes(groups[2]);
  wide_values(groups[3]);
  bool any_differing = false;
  for (const Group& group : groups) {
    group.report();
    any_differing = any_differing || group.differing != 0;
  }
  runtime::console_flush();
  return any_differing ? 1 : 0;
}
