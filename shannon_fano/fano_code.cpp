#include "shannon_fano.h"

namespace shannon_fano {

int fano_split(const SymbolTable& table, int first_row, int last_row) {
  Real upper = 0;
  for (int r = first_row; r <= last_row - 1; ++r) upper = upper + table.rows[r].probability;
  Real lower = table.rows[last_row].probability;
  int m = last_row;
  // Moving rows down while the lower sum does not outweigh the upper one; at
  // first_row the upper sum is down to (about) 0, so the search ends there at
  // the latest. The bound only keeps a rounding residue from passing it.
  while (lower <= upper && m > first_row) {
    --m;
    upper = upper - table.rows[m].probability;
    lower = lower + table.rows[m].probability;
  }
  return m;
}

void fano_code(const SymbolTable& table, CodeWords& words, int first_row, int last_row) {
  if (first_row >= last_row) return;
  const int m = fano_split(table, first_row, last_row);
  for (int c = first_row; c <= last_row; ++c) words.append(c, c <= m ? '0' : '1');
  fano_code(table, words, first_row, m);
  fano_code(table, words, m + 1, last_row);
}

}  // namespace shannon_fano
