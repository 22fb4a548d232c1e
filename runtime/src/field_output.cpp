#include "runtime/field_output.h"

#include <cmath>
#include <cstdio>

namespace runtime {

namespace {

// Enough decimals for the exact expansion of every long double that is not
// far below 2^-128: its bits below the binary point number at most about 200.
constexpr int kExactDecimals = 200;

std::string padded(std::string text, int width) {
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  }
  return text;
}

}  // namespace

std::string fixed_notation(long double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const bool negative = value < 0;
  const long double magnitude = std::fabs(value);
  // glibc prints the exact decimal expansion; rounding it ourselves gives a
  // tie away from zero, where printf's own rounding would give a tie to even.
  char exact[512];
  std::snprintf(exact, sizeof exact, "%.*Lf", kExactDecimals, magnitude);
  std::string digits(exact);
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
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
