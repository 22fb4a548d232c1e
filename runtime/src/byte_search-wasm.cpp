// The byte search of the browser build, sixteen bytes a comparison. A line
// of a text is a few dozen bytes, so a line's end is found in a few steps; a
// buffer searched through for byte 26 (which a text seldom holds) is taken
// 64 bytes a step, the four comparisons joined before the one branch.
#include <wasm_simd128.h>

#include <bit>
#include <cstdint>

#include "byte_search.h"

namespace runtime {

namespace {

const unsigned char* first_of(const unsigned char* block, v128_t hits) {
  return block + std::countr_zero(static_cast<std::uint32_t>(wasm_i8x16_bitmask(hits)));
}

}  // namespace

const unsigned char* find_byte(const unsigned char* start, unsigned char wanted, std::size_t size) {
  const v128_t pattern = wasm_i8x16_splat(static_cast<signed char>(wanted));
  const unsigned char* at = start;
  const unsigned char* const end = start + size;
  // A line is mostly shorter than 64 bytes: its end is looked for 16 bytes
  // at a time first.
  for (int step = 0; step < 4 && end - at >= 16; ++step, at += 16) {
    const v128_t hits = wasm_i8x16_eq(wasm_v128_load(at), pattern);
    if (wasm_v128_any_true(hits)) return first_of(at, hits);
  }
  for (; end - at >= 64; at += 64) {
    const v128_t a = wasm_i8x16_eq(wasm_v128_load(at), pattern);
    const v128_t b = wasm_i8x16_eq(wasm_v128_load(at + 16), pattern);
    const v128_t c = wasm_i8x16_eq(wasm_v128_load(at + 32), pattern);
    const v128_t d = wasm_i8x16_eq(wasm_v128_load(at + 48), pattern);
    if (!wasm_v128_any_true(wasm_v128_or(wasm_v128_or(a, b), wasm_v128_or(c, d)))) continue;
    if (wasm_v128_any_true(a)) return first_of(at, a);
    if (wasm_v128_any_true(b)) return first_of(at + 16, b);
    if (wasm_v128_any_true(c)) return first_of(at + 32, c);
    return first_of(at + 48, d);
  }
  for (; end - at >= 16; at += 16) {
    const v128_t hits = wasm_i8x16_eq(wasm_v128_load(at), pattern);
    if (wasm_v128_any_true(hits)) return first_of(at, hits);
  }
  for (; at < end; ++at) {
    if (*at == wanted) return at;
  }
  return nullptr;
}

}  // namespace runtime
