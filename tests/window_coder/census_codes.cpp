#include "census_codes.h"

#include <algorithm>

#include "coding_core/alphabet.h"

namespace window_codes {

namespace {

using coding_core::kAlphabetSize;
using coding_core::SymbolStat;
using coding_core::SymbolTable;

// Compared byte by byte: std::array's comparison goes through memcmp, which
// libFuzzer traces on every call.
bool same_census(const Census& a, const Census& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::size_t slot_of(const Census& census, std::size_t slots) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const std::uint8_t byte : census) hash = (hash ^ byte) * 1099511628211ULL;
  return static_cast<std::size_t>(hash % slots);
}

}  // namespace

Census census_of(const unsigned char* window, int n) {
  Census census{};
  census[0] = static_cast<std::uint8_t>(n);
  for (int p = 0; p < n; ++p) ++census[static_cast<std::size_t>(coding_core::classify_symbol(window[p]))];
  return census;
}

void build_census_codes(const Census& census, CensusCodes& codes) {
  // The rows by decreasing count, rows of equal count in alphabet order: the
  // order of the keys (255 - count, row).
  std::array<std::uint16_t, kAlphabetSize> keys;
  for (int r = 1; r <= kAlphabetSize; ++r) {
    keys[static_cast<std::size_t>(r - 1)] = static_cast<std::uint16_t>((255 - census[static_cast<std::size_t>(r)]) << 8 | r);
  }
  std::sort(keys.begin(), keys.end());
  SymbolTable& table = codes.table;
  const long double n = census[0];
  for (int i = 1; i <= kAlphabetSize; ++i) {
    const int r = keys[static_cast<std::size_t>(i - 1)] & 0xFF;
    SymbolStat& row = table.rows[i];
    row.count = static_cast<long double>(census[static_cast<std::size_t>(r)]);
    row.probability = row.count / n;
    row.code = coding_core::alphabet38_char(r);
  }
  codes.used = coding_core::count_used_symbols(table);
  // The construction uses up the probabilities of the table it is given.
  coding_core::fill_code_book(codes.plain, ' ');
  if (codes.used > 1) {
    SymbolTable rows = table;
    coding_core::huffman_code(rows, codes.plain, codes.used);
  }
  coding_core::fill_code_book(codes.escaped, ' ');
  if (codes.used < kAlphabetSize) {
    SymbolTable rows = table;  // row used + 1 has count and probability 0
    coding_core::huffman_code(rows, codes.escaped, codes.used + 1);
  }
}

CensusCodeCache::CensusCodeCache(std::size_t slots) : slots_(slots) {}

const CensusCodes& CensusCodeCache::of(const Census& census) {
  Slot& slot = slots_[slot_of(census, slots_.size())];
  if (!slot.used || !same_census(slot.census, census)) {
    slot.used = true;
    slot.census = census;
    build_census_codes(census, slot.codes);
  }
  return slot.codes;
}

}  // namespace window_codes
