#pragma once
// The codes built so far, kept under their keys (window_key.h) so that a
// window whose sorted counts come back takes its code from here instead of
// building it again.
//
// The texts this coder is for have from ten thousand (English prose) to
// nearly 140 000 (C headers) different windows' keys in 10 MB: too many for
// the first cache levels whatever the layout, so a look-up is a trip to
// memory that the coder hides by asking for the place long before it reads
// it (window_coding.cpp). What the layout can do is make that one request,
// for one page, and hold as many codes as it can in the memory it has:
//
// - A code is 32 bytes: its key, the items of rows 1..23 and one byte of
//   upkeep. Windows of more than 23 rows (23 different symbols among 50
//   characters: one code built in fifty on the C headers, fewer on prose)
//   have codes of their own in a small store of 48-byte codes.
// - Four codes make a set, two neighbouring cache lines asked for together:
//   a key's set is given by its top bits (the key is a sum of random
//   weights, as well mixed as a hash), and a look-up compares the keys
//   there. Sets of two, one line each, built half as many codes again on
//   the C headers (260 000 against 170 000 for 137 000 keys in 10 MB).
// - A new code takes the place of the oldest of its set (first in, first
//   out). A hit writes nothing, so the lines stay clean.
// - A place never used has the key 0, which no window has.
//
// 2^16 sets of 128 bytes are 8 MB; the store stays that size whatever the
// text. A store that began with 2^12 places and doubled as codes were put
// out was slower on all four 10 MB texts (by 3 to 9 %): in sets of four,
// English's 11 000 keys need 2^17 places before codes stop being put out
// and built again (2^16 places build 25 000 codes for them), the others'
// keys all 2^18, so it spared at most 4 MB of first writes, and the key's
// shift by the store's size at every step cost more than that. The tests
// build the coder once more with a store of 16 places.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "code_building.h"
#include "window_coder.h"

#ifndef WINDOW_CODE_STORE_INDEX_BITS
#define WINDOW_CODE_STORE_INDEX_BITS 18
#endif

namespace window_coder {

// How many places the store has, as a power of two.
constexpr int kStorePlaceBits = WINDOW_CODE_STORE_INDEX_BITS;
// The codes of windows with more rows than this are kept in the wide store.
constexpr int kNarrowRows = 23;

// A code with the items of rows 1..kRows (item[r - 1] for row r).
template <int kRows>
struct StoredCode {
  std::uint64_t key;
  std::uint8_t item[kRows];
  // In the set's first code: which of its places the next new code takes.
  std::uint8_t next_place;
};
using NarrowCode = StoredCode<kNarrowRows>;
using WideCode = StoredCode<kAlphabetSize>;
static_assert(sizeof(NarrowCode) == 32, "two narrow codes make a cache line");

template <typename Code, int kPlaces>
struct alignas(kPlaces * sizeof(Code) <= 64 ? 64 : 128) CodeSet {
  static constexpr int kPlacesInSet = kPlaces;
  Code place[kPlaces];
};
static_assert(sizeof(CodeSet<NarrowCode, 4>) == 128, "four narrow codes make two cache lines");
static_assert(sizeof(CodeSet<WideCode, 2>) == 128, "two wide codes make two cache lines");

// The sets of a store, and the set of a key.
template <typename Code, int kPlaces, int kPlaceBits>
struct CodeStore {
  using Set = CodeSet<Code, kPlaces>;
  static constexpr int kSetBits = kPlaceBits - std::countr_zero(unsigned{kPlaces});
  Set sets[std::size_t{1} << kSetBits];

  Set& set_of(std::uint64_t key) { return sets[key >> (64 - kSetBits)]; }
};

// Every window of up to 50 characters and 23 rows has its code in the narrow
// store, the wider ones in the wide store of 2^12 places in sets of two
// (256 KB).
constexpr int kWidePlaceBits = kStorePlaceBits > 14 ? 12 : 2;
using NarrowStore = CodeStore<NarrowCode, 4, kStorePlaceBits>;
using WideStore = CodeStore<WideCode, 2, kWidePlaceBits>;

// Asks for a set from memory, so that it is in the cache when a code is
// looked up there.
template <typename Set>
inline void prefetch_set(const Set& set) {
  __builtin_prefetch(&set);
  if constexpr (sizeof set > 64) __builtin_prefetch(reinterpret_cast<const char*>(&set) + 64);
}

// The stored code of the key in its set, or nullptr.
template <typename Set>
[[gnu::always_inline]] inline const auto* stored_code(const Set& set, std::uint64_t key) {
  for (const auto& code : set.place) {
    if (code.key == key) return &code;
  }
  return static_cast<decltype(&set.place[0])>(nullptr);
}

// Builds the code of a window of n characters, m rows and these counts into
// its set, in place of the oldest of its codes, and returns it.
template <typename Set>
[[gnu::noinline]] const auto* store_new_code(Set& set, std::uint64_t key, const CountsOfWindow& counts, int n, int m) {
  const int place = set.place[0].next_place;
  auto& code = set.place[place];
  std::uint8_t item_of_row[kAlphabetSize + 1];
  if (m == 1) {
    item_of_row[1] = item_of(0, 1);  // the window holds the next symbol alone: its word is 0
  } else {
    build_items(counts, n, m, item_of_row);
  }
  for (int r = 1; r <= m; ++r) code.item[r - 1] = item_of_row[r];
  code.key = key;
  set.place[0].next_place = static_cast<std::uint8_t>((place + 1) % Set::kPlacesInSet);
  return &code;
}

}  // namespace window_coder
