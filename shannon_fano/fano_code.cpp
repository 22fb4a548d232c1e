#include "shannon_fano.h"

#include <utility>

namespace shannon_fano {

FanoDivision fano_division(const SymbolTable& table, int first_row, int last_row,
                           std::vector<FanoDivision>* walk) {
  Real upper = 0;
  for (int r = first_row; r <= last_row - 1; ++r) upper = upper + table.rows[r].probability;
  Real lower = table.rows[last_row].probability;
  int m = last_row;
  // Moving rows down while the lower sum does not outweigh the upper one; at
  // first_row the upper sum is down to (about) 0, so the search ends there at
  // the latest. The bound only keeps a rounding residue from passing it.
  // Each point of the search divides after row m - 1: `upper` sums the rows
  // above m, `lower` those from m down.
  FanoDivision before{m - 1, upper, lower};
  if (walk) walk->push_back(before);
  while (lower <= upper && m > first_row) {
    before = {m - 1, upper, lower};
    --m;
    upper = upper - table.rows[m].probability;
    lower = lower + table.rows[m].probability;
    if (walk) walk->push_back({m - 1, upper, lower});
  }
  // The row that made the lower sum outweigh the upper one stays in the
  // upper group: the division is the point before the last.
  return {m, before.upper, before.lower};
}

int fano_split(const SymbolTable& table, int first_row, int last_row) {
  return fano_division(table, first_row, last_row).last_upper;
}

void fano_code(const SymbolTable& table, CodeWords& words, int first_row, int last_row, FanoSteps* steps) {
  if (first_row >= last_row) return;
  std::vector<FanoDivision> walk;
  const FanoDivision division = fano_division(table, first_row, last_row, steps ? &walk : nullptr);
  const int m = division.last_upper;
  for (int c = first_row; c <= last_row; ++c) words.append(c, c <= m ? '0' : '1');
  if (steps) {
    FanoSteps::Division& step = steps->divisions.emplace_back();
    step = {first_row, last_row, division, std::move(walk), {}};
    for (int c = first_row; c <= last_row; ++c) step.words.emplace_back(words.word(c));
  }
  fano_code(table, words, first_row, m, steps);
  fano_code(table, words, m + 1, last_row, steps);
}

}  // namespace shannon_fano
