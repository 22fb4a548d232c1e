/*
 * Turns a row number back into its character, undoing classify_symbol for 1..37; any other index
 * yields the full stop.
 */
#include "coding_core/alphabet.h"

namespace coding_core {

unsigned char alphabet38_char(int index) {
  if (index >= 1 && index <= 26) return static_cast<unsigned char>('A' + index - 1);
  if (index >= 27 && index <= 36) return static_cast<unsigned char>('0' + index - 27);
  if (index == 37) return ' ';
  return '.';
}

}  // namespace coding_core
