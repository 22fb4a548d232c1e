#pragma once
#include <cstddef>

namespace fuzz_support {

// The edge counters a fuzzed program shares with its fuzz target.
constexpr std::size_t kProgramCounters = 1 << 16;

}  // namespace fuzz_support
