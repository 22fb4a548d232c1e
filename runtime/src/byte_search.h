// Finding one byte value in a stretch of memory: a line's end, the text's
// byte 26. Every text is read through this search, once per line and once
// per buffer, so its speed is the reader's.
#pragma once

#include <cstddef>
#include <cstring>

namespace runtime {

// The first byte equal to `wanted` among the `size` bytes from `start`, or
// nullptr when there is none.
#if defined(__EMSCRIPTEN__)
// The browser build's C library compares four bytes at a time; the
// WebAssembly build compares sixteen (byte_search-wasm.cpp).
const unsigned char* find_byte(const unsigned char* start, unsigned char wanted, std::size_t size);
#else
// The native C libraries compare a vector register at a time.
inline const unsigned char* find_byte(const unsigned char* start, unsigned char wanted, std::size_t size) {
  return static_cast<const unsigned char*>(std::memchr(start, wanted, size));
}
#endif

}  // namespace runtime
