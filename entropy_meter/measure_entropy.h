#pragma once
// entropy_meter: the entropy of a text per symbol of Alphabet38 and per
// ordered pair of consecutive symbols, each beside the alphabet's maximum.
#include <cstdint>
#include <string_view>

namespace entropy_meter {

enum class EntropyMode : std::uint8_t { single_symbols = 1, symbol_pairs = 2 };

// Measures the file named by `name` followed by ".txt" per symbol and per
// pair, reading it once, and prints the four lines of each result in that
// order, or "Файл не найден" once for each.
void measure_entropies(std::string_view name);

// The whole dialogue: the prompt, the name, both measurements, the final Enter.
int run_entropy_meter();

}  // namespace entropy_meter
