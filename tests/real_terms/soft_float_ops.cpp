// Prints a, b and a / b, a * b, a + b for pseudo-random binary128 operands
// (hexadecimal bit patterns, one line each), weighted towards the cases
// where software floating point goes wrong: significands of nearly all ones
// or nearly none, subnormals and the largest exponents. check_soft_float.py
// computes every result exactly and compares. It tests the browser build,
// where long double is binary128 done in software.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime/console.h"

namespace {

using Bits = unsigned __int128;
static_assert(sizeof(long double) == sizeof(Bits), "long double is binary128 here");

std::uint64_t state = 88172645463325252ULL;

std::uint64_t next_random() {  // xorshift64
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

Bits pick_operand() {
  constexpr Bits kFractionMask = (Bits{1} << 112) - 1;
  Bits fraction = ((Bits{next_random()} << 64) | next_random()) & kFractionMask;
  unsigned exponent = 16383 + static_cast<unsigned>(next_random() % 200) - 100;
  switch (next_random() % 8) {
    case 0: fraction = kFractionMask - next_random() % 4; break;
    case 1: fraction = next_random() % 8; break;
    case 2: exponent = static_cast<unsigned>(next_random() % 3); break;
    case 3: exponent = 32760 + static_cast<unsigned>(next_random() % 6); break;
    default: break;
  }
  return (Bits{exponent} << 112) | fraction | (Bits{next_random() & 1} << 127);
}

void append_hex(std::string& line, Bits value) {
  char digits[40];
  std::snprintf(digits, sizeof digits, "%016llx%016llx ", static_cast<unsigned long long>(value >> 64),
                static_cast<unsigned long long>(value));
  line += digits;
}

Bits bits_of(long double x) {
  Bits b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace

int main() {
  for (int i = 0; i < 30000; ++i) {
    const Bits a_bits = pick_operand();
    const Bits b_bits = pick_operand();
    volatile long double a;  // volatile: computed when run, not by the compiler
    volatile long double b;
    long double value;
    std::memcpy(&value, &a_bits, sizeof value);
    a = value;
    std::memcpy(&value, &b_bits, sizeof value);
    b = value;
    std::string line;
    append_hex(line, a_bits);
    append_hex(line, b_bits);
    append_hex(line, bits_of(a / b));
    append_hex(line, bits_of(a * b));
    append_hex(line, bits_of(a + b));
    line.pop_back();
    runtime::console_write_line(line);
  }
  runtime::console_flush();
  return 0;
}
