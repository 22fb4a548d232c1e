// Prints a, b and a / b, a * b, a + b, a - b for pseudo-random operands of the
// x87's extended format, one line each, as the x87 lays them out: the sign
// and 15-bit exponent, then the 64-bit significand with its explicit leading
// bit, in hexadecimal. The operands lean towards the cases where software
// floating point goes wrong: significands of nearly all ones or nearly none,
// denormal and overflowing results, near cancellations.
//
// The browser build's test runs this natively (x87 hardware) and as a module,
// whose long double is binary128 with its operations rounded at the x87's
// width in software, and compares the lines: they must be the same.
// A result that holds bits beyond the x87's 64 is shown with a "+".
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/console.h"

namespace {

struct Extended {
  unsigned sign_and_exponent;  // sign at bit 15
  std::uint64_t significand;   // leading bit explicit, 0 in a denormal
};

#if LDBL_MANT_DIG == 64
Extended layout_of(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  Extended e{};
  std::memcpy(&e.significand, bytes, 8);
  e.sign_and_exponent = static_cast<unsigned>(bytes[8] | (bytes[9] << 8));
  return e;
}

long double from_layout(Extended e) {
  long double x = 0;
  unsigned char bytes[sizeof x] = {};
  std::memcpy(bytes, &e.significand, 8);
  bytes[8] = static_cast<unsigned char>(e.sign_and_exponent);
  bytes[9] = static_cast<unsigned char>(e.sign_and_exponent >> 8);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

bool beyond_extended(long double) { return false; }
#elif LDBL_MANT_DIG == 113
__extension__ using Bits = unsigned __int128;
constexpr int kDroppedBits = 112 - 63;

Bits bits_of(long double x) {
  Bits b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Binary128 and the extended format share the exponent's field and bias;
// the extended format writes the leading bit that binary128 implies.
Extended layout_of(long double x) {
  const Bits b = bits_of(x);
  const auto field = static_cast<unsigned>(b >> 112) & 0x7FFF;
  std::uint64_t significand = static_cast<std::uint64_t>((b & ((Bits{1} << 112) - 1)) >> kDroppedBits);
  if (field != 0) significand |= std::uint64_t{1} << 63;
  return {static_cast<unsigned>(b >> 112), significand};
}

long double from_layout(Extended e) {
  const Bits fraction = Bits{e.significand & ~(std::uint64_t{1} << 63)} << kDroppedBits;
  const Bits b = Bits{e.sign_and_exponent} << 112 | fraction;
  long double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

bool beyond_extended(long double x) { return (bits_of(x) & ((Bits{1} << kDroppedBits) - 1)) != 0; }
#else
#error "long double is neither the x87's extended format nor binary128"
#endif

std::uint64_t state = 88172645463325252ULL;

std::uint64_t next_random() {  // xorshift64
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

Extended pick_operand() {
  std::uint64_t significand = next_random() | std::uint64_t{1} << 63;
  unsigned exponent = 16383 + static_cast<unsigned>(next_random() % 200) - 100;
  switch (next_random() % 8) {
    case 0: significand = ~std::uint64_t{0} - next_random() % 4; break;
    case 1: significand = std::uint64_t{1} << 63 | next_random() % 8; break;
    case 2: exponent = static_cast<unsigned>(next_random() % 70); break;  // products and quotients underflow
    case 3: exponent = 32700 + static_cast<unsigned>(next_random() % 67); break;  // and overflow
    default: break;
  }
  if (exponent == 0) significand &= ~(std::uint64_t{1} << 63);  // a denormal
  return {exponent | static_cast<unsigned>(next_random() & 1) << 15, significand};
}

void append(std::string& line, long double x) {
  const Extended e = layout_of(x);
  char text[40];
  std::snprintf(text, sizeof text, "%04x%016llx%s ", e.sign_and_exponent, static_cast<unsigned long long>(e.significand),
                beyond_extended(x) ? "+" : "");
  line += text;
}

}  // namespace

int main() {
  for (int i = 0; i < 40000; ++i) {
    const Extended a_layout = pick_operand();
    Extended b_layout = pick_operand();
    if (i % 4 == 0) {
      // b next to a: a - b cancels nearly all of the significand.
      b_layout = a_layout;
      b_layout.significand += next_random() % 5 - 2;
      b_layout.significand |= (b_layout.sign_and_exponent & 0x7FFF) != 0 ? std::uint64_t{1} << 63 : 0;
    }
    volatile long double a = from_layout(a_layout);  // volatile: computed when run, not by the compiler
    volatile long double b = from_layout(b_layout);
    std::string line;
    append(line, a);
    append(line, b);
    append(line, a / b);
    append(line, a * b);
    append(line, a + b);
    append(line, a - b);
    line.pop_back();
    runtime::console_write_line(line);
  }
  runtime::console_flush();
  return 0;
}
