#include <cmath>

#include "shannon_fano.h"

namespace shannon_fano {

long double shannon_bits(Real probability) {
  return -std::log(static_cast<long double>(probability)) / std::log(2.0L);
}

std::int16_t shannon_word_length(Real probability) {
  const long double bits = shannon_bits(probability);
  // The programs never leave the default rounding mode, so nearbyint rounds
  // an exact half to the even neighbour.
  return static_cast<std::int16_t>(std::nearbyint(bits));
}

void shannon_code(const SymbolTable& table, CumulativeColumn& cumulative, CodeWords& words, int n,
                  ShannonSteps* steps) {
  for (int i = 1; i <= n; ++i) {
    words.clear(i);
    cumulative.rows[i] = i == 1 ? 0.0L : cumulative.rows[i - 1] + table.rows[i - 1].probability;
    // Doubling a stored real and taking 1 off it are exact, so the digits are
    // those of the cumulative probability as stored.
    Real x = cumulative.rows[i];
    const std::int16_t length = shannon_word_length(table.rows[i].probability);
    for (int digit = 1; digit <= length; ++digit) {
      x = 2 * x;
      if (x >= 1) {
        words.append(i, '1');
        x = x - 1;
      } else {
        words.append(i, '0');
      }
    }
    if (steps) {
      steps->rows.push_back({i, cumulative.rows[i], shannon_bits(table.rows[i].probability), length,
                             std::string(words.word(i))});
    }
  }
}

}  // namespace shannon_fano
