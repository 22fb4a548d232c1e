#include "runtime/field_output.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace runtime {

namespace {

std::string padded(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

// The digits are worked out from the value's bits with whole numbers alone,
// so that they are the same whatever the C library's printf does with a long
// double (and however wide its long double is).
//
// A whole number of up to 528 limbs of 32 bits, little-endian: room for
// every finite long double shifted to a whole number, and for the bits of
// its fraction with a limb above them.
constexpr int kLimbs = 528;

struct WholeNumber {
  std::uint32_t limb[kLimbs];
  int size = 0;  // limbs in use, the highest possibly 0
};

__extension__ using Wide = unsigned __int128;

// n := value * 2^shift, in at least `least_size` limbs.
void set_shifted(WholeNumber& n, Wide value, int shift, int least_size) {
  const int offset = shift / 32;
  const int bit = shift % 32;
  n.size = std::max(offset + 5, least_size);
  std::fill(n.limb, n.limb + n.size, 0u);
  for (int j = 0; j < 4; ++j) {
    const std::uint64_t part = std::uint64_t{static_cast<std::uint32_t>(value >> (32 * j))} << bit;
    n.limb[offset + j] |= static_cast<std::uint32_t>(part);
    n.limb[offset + j + 1] |= static_cast<std::uint32_t>(part >> 32);
  }
}

bool is_zero(const WholeNumber& n) {
  return std::all_of(n.limb, n.limb + n.size, [](std::uint32_t limb) { return limb == 0; });
}

// n := n / divisor; returns the remainder.
std::uint32_t divide(WholeNumber& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (int i = n.size - 1; i >= 0; --i) {
    const std::uint64_t current = remainder << 32 | n.limb[i];
    n.limb[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (n.size > 0 && n.limb[n.size - 1] == 0) --n.size;
  return static_cast<std::uint32_t>(remainder);
}

// The decimal digits of a whole number (which it uses up), "0" for zero.
std::string decimal_digits(WholeNumber& n) {
  std::string reversed;
  while (!is_zero(n)) {
    std::uint32_t group = divide(n, 1000000000u);
    const bool last = is_zero(n);
    for (int i = 0; i < 9 && !(last && group == 0); ++i) {
      reversed += static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  if (reversed.empty()) return "0";
  return {reversed.rbegin(), reversed.rend()};
}

// The magnitude of a finite value as significand * 2^scale.
struct BinaryValue {
  Wide significand = 0;
  int scale = 0;
};

BinaryValue binary_value(long double magnitude) {
  if (magnitude == 0) return {};
  int exponent = 0;
  const long double fraction = std::frexp(magnitude, &exponent);
  // fraction * 2^LDBL_MANT_DIG is whole: a long double has no more bits.
  return {static_cast<Wide>(std::ldexp(fraction, LDBL_MANT_DIG)), exponent - LDBL_MANT_DIG};
}

}  // namespace

std::string fixed_notation(long double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;
  const long double magnitude = std::fabs(value);
  if (std::isnan(magnitude)) return "nan";
  if (std::isinf(magnitude)) return negative ? "-inf" : "inf";
  const BinaryValue binary = binary_value(magnitude);
  WholeNumber number;
  std::string whole;
  std::string fraction;
  if (binary.scale >= 0) {
    set_shifted(number, binary.significand, binary.scale, 0);
    whole = decimal_digits(number);
    fraction.assign(static_cast<std::size_t>(decimals) + 1, '0');
  } else {
    const int fraction_bits = -binary.scale;
    const Wide whole_part = fraction_bits >= 128 ? 0 : binary.significand >> fraction_bits;
    const Wide fraction_part = fraction_bits >= 128 ? binary.significand : binary.significand & ((Wide{1} << fraction_bits) - 1);
    set_shifted(number, whole_part, 0, 0);
    whole = decimal_digits(number);
    // The fraction as a number of whole limbs below limb `top`: each digit
    // is the limb that a multiplication by 10 carries into limb `top`.
    const int padding = (32 - fraction_bits % 32) % 32;
    const int top = (fraction_bits + padding) / 32;
    set_shifted(number, fraction_part, padding, top + 1);
    for (int digit = 0; digit <= decimals; ++digit) {
      std::uint64_t carry = 0;
      for (int i = 0; i < top; ++i) {
        const std::uint64_t product = std::uint64_t{number.limb[i]} * 10 + carry;
        number.limb[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
      }
      fraction += static_cast<char>('0' + carry);
    }
  }
  // Rounding by the first dropped digit alone gives an exact tie (a 5 with
  // nothing after it) away from zero, as a tie of the exact value should go.
  const bool round_up = fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals));
  std::string kept = whole + fraction;
  if (round_up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(0, 1, '1');
    } else {
      ++kept[i - 1];
    }
  }
  const std::size_t whole_length = kept.size() - static_cast<std::size_t>(decimals);
  std::string out = negative ? "-" : "";
  out += kept.substr(0, whole_length);
  if (decimals > 0) {
    out += '.';
    out += kept.substr(whole_length);
  }
  return out;
}

std::string real_field(long double value, int width, int decimals) {
  return padded(fixed_notation(value, decimals), width);
}

std::string integer_field(std::int64_t value, int width) { return padded(std::to_string(value), width); }

std::string string_field(std::string_view text, int width) { return padded(std::string(text), width); }

}  // namespace runtime
