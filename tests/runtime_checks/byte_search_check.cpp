// runtime::find_byte, which the text reader finds its line ends and byte 26
// with, against a plain loop: every stretch of up to 300 bytes at each of 16
// places past an aligned start, the byte sought at each place or nowhere,
// with another of it after, and the bytes around it one value off. The
// browser build compares sixteen and sixty-four bytes at a step, so the
// lengths cross both steps' borders. Prints how many searches differed and
// exits with status 1 when any did.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "byte_search.h"

namespace {

const unsigned char* plain_find(const unsigned char* start, unsigned char wanted, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (start[i] == wanted) return start + i;
  }
  return nullptr;
}

}  // namespace

int main() {
  constexpr std::size_t kLongest = 300;
  constexpr std::size_t kShifts = 16;
  alignas(64) static unsigned char memory[kShifts + kLongest + 64];
  long searches = 0;
  long differ = 0;
  for (const unsigned char wanted : {static_cast<unsigned char>(13), static_cast<unsigned char>(26),
                                     static_cast<unsigned char>(0), static_cast<unsigned char>(255)}) {
    for (std::size_t shift = 0; shift < kShifts; ++shift) {
      for (std::size_t size = 0; size <= kLongest; ++size) {
        // size + 1 places: the byte at each one, or (at size) nowhere inside.
        for (std::size_t place = 0; place <= size; ++place) {
          std::memset(memory, static_cast<unsigned char>(wanted + 1), sizeof memory);
          unsigned char* const start = memory + shift;
          if (place > 0) start[place - 1] = static_cast<unsigned char>(wanted - 1);
          if (place < size) start[place] = wanted;
          if (place + 7 < size) start[place + 7] = wanted;
          start[size] = wanted;  // just past the stretch: never found
          ++searches;
          if (runtime::find_byte(start, wanted, size) != plain_find(start, wanted, size)) ++differ;
        }
      }
    }
  }
  std::printf("%ld searches, %ld differ\n", searches, differ);
  return differ == 0 ? 0 : 1;
}
