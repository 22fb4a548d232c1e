#pragma once
// The key of a window's code: one 64-bit number for everything the code
// depends on, the window's counts sorted (n is their sum, the rows in use
// their number) and whether the escape row is added.
//
// Every count c has a fixed random weight, count 0 the weight 0, and a
// window's key is the sum of the weights of its symbols' counts, plus the
// escape's weight when the next symbol is not in the window. A sum does not
// care which symbol has which count, so windows with the same sorted counts
// get the same key; and as the window slides, a count that goes from c to
// c + 1 moves the key by one table entry, the difference of two weights.
// That windows with other sorted counts get other keys is the weights'
// luck, not a law: the tests go through every window of up to 50 characters
// (2.6 million keys) and find no two alike, and none 0, the key that marks a
// store's empty place.
#include <cstdint>

#include "window_coder.h"

namespace window_coder {

namespace key_detail {
// splitmix64: a fixed stream of well-mixed numbers, the same on every build.
constexpr std::uint64_t mixed(std::uint64_t i) {
  std::uint64_t z = 0x9E3779B97F4A7C15ULL * (i + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace key_detail

struct KeyWeights {
  std::uint64_t of_count[kMaxWindowLength + 1];
  // What a count going from c to c + 1 adds to the key (with wrapping).
  std::uint64_t count_up[kMaxWindowLength];
  std::uint64_t escape;
  constexpr KeyWeights() : of_count(), count_up(), escape(key_detail::mixed(0)) {
    for (int c = 1; c <= kMaxWindowLength; ++c) of_count[c] = key_detail::mixed(static_cast<std::uint64_t>(c));
    for (int c = 0; c < kMaxWindowLength; ++c) count_up[c] = of_count[c + 1] - of_count[c];
  }
};
inline constexpr KeyWeights kKeyWeights;

}  // namespace window_coder
