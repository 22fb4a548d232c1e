// Prints the reals the programs store from logarithms and exponentials, over
// a large table of arguments, one line per group: the browser build's test
// runs this under both builds and compares the lines, so a logl or expl that
// is off where a 40-bit store can see it shows as the group it changed.
//
//   entropy N DIGEST   for every count c = 1..N-1 of a text of N symbols:
//                      p = c / N stored, the term p ln(1/p) / ln 2 stored (as
//                      entropy_meter and the census sum them), and Shannon's
//                      word length, the nearest whole number to -ln p / ln 2
//   power L ...        1 / e^(L ln 2) stored (the Kraft sum's term) and
//                      e^(L ln 2) rounded to a whole number (the dictionary's size)
//   log2 D ...         ln D / ln 2 stored, for the dictionary sizes and maxima
//
// Each DIGEST is the FNV-1a hash of the stored bit patterns (the 40-bit
// significand and the exponent), so the output is the same for the same reals
// whatever long double is underneath.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/console.h"
#include "runtime/real.h"

namespace {

using runtime::Real;

struct Digest {
  std::uint64_t hash = 14695981039346656037ULL;

  void add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 1099511628211ULL;
    }
  }

  void add_real(long double stored) {
    int exponent = 0;
    const long double fraction = std::frexp(stored, &exponent);
    add(static_cast<std::uint64_t>(std::ldexp(std::fabs(fraction), 40)));
    add(static_cast<std::uint64_t>(static_cast<std::int64_t>(exponent) * 2 + (stored < 0 ? 1 : 0)));
  }
};

void print_line(const char* kind, long long argument, const Digest& digest) {
  char line[80];
  std::snprintf(line, sizeof line, "%s %lld %016llx", kind, argument, static_cast<unsigned long long>(digest.hash));
  runtime::console_write_line(line);
}

}  // namespace

int main() {
  constexpr int kLargestTotal = 1500;  // 1.12 million counts in all
  for (int total = 2; total <= kLargestTotal; ++total) {
    Digest digest;
    for (int count = 1; count < total; ++count) {
      const Real p = static_cast<long double>(count) / static_cast<long double>(total);
      const Real term = p * std::log(1 / static_cast<long double>(p)) / std::log(2.0L);
      digest.add_real(term);
      const long double bits = -std::log(static_cast<long double>(p)) / std::log(2.0L);
      digest.add(static_cast<std::uint64_t>(std::nearbyint(bits)));
    }
    print_line("entropy", total, digest);
  }
  const long double ln2 = std::log(2.0L);
  for (int length = 0; length <= 120; ++length) {
    Digest digest;
    digest.add_real(Real(1 / std::exp(length * ln2)));
    if (length <= 32) digest.add(static_cast<std::uint64_t>(std::llrint(std::exp(length * std::log(2.0L)))));
    print_line("power", length, digest);
  }
  for (int size = 2; size <= 4096; ++size) {
    Digest digest;
    digest.add_real(Real(std::log(static_cast<long double>(size)) / std::log(2.0L)));
    print_line("log2", size, digest);
  }
  runtime::console_flush();
  return 0;
}
