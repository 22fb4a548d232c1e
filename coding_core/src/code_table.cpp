#include "coding_core/code_table.h"

#include <cmath>
#include <string>

#include "coding_core/code_table_layout.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/field_output.h"

namespace coding_core {

using runtime::console_write_line;
using runtime::to_cp866;

void read_code_book(const CodeBook& book, char fill, int n, CodeWords& words) {
  for (int row = 0; row <= kAlphabetSize; ++row) words.clear(row);
  for (int k = 1; k <= n; ++k) {
    for (int position = 1; position <= kWordPositions; ++position) {
      if (book.words[k][position] != fill) words.append(k, book.words[k][position]);
    }
  }
}

void print_code_table(const SymbolTable& table, std::int64_t total_count, const CodeWords& words, int n) {
  console_write_line(code_table_border());
  console_write_line(code_table_heading());
  console_write_line(code_table_border());
  const long double total = static_cast<long double>(total_count);
  for (int k = 1; k <= n; ++k) {
    const std::string_view word = words.word(k);
    const SymbolStat& stat = table.rows[k];
    // The frequency is printed straight from the quotient, never stored: in
    // a Huffman code the probability column was the construction's working
    // list.
    console_write_line(code_table_row(static_cast<unsigned char>(static_cast<long double>(stat.code)),
                                      stat.count / total, word, static_cast<int>(word.size())));
  }
  console_write_line(code_table_border());
  console_write_line();
}

CodeTableSums code_table_sums(const CodeWords& words, int n) {
  Real length_sum = 0;
  CodeTableSums sums{0, 0};
  const long double ln2 = std::log(2.0L);
  for (int k = 1; k <= n; ++k) {
    const int length = words.lengths[k];
    length_sum = length_sum + length;
    // The exponential may be off in its last bits; the store into the real
    // rounds that away, so the sum of a Huffman code comes out exactly 1.
    sums.kraft_sum = sums.kraft_sum + 1 / std::exp(length * ln2);
  }
  sums.mean_code_length = length_sum / n;
  return sums;
}

void print_code_checks(Real entropy, Real mean_code_length, Real kraft_sum) {
  console_write_line(to_cp866("Энтропия исходного файла=") + runtime::real_field(entropy, 10, 4));
  console_write_line(to_cp866("Средняя длина кодового слова=") + runtime::real_field(mean_code_length, 10, 4));
  const long double mean = mean_code_length;
  const long double h = entropy;
  // H + 1 is formed for this comparison only and never stored, so it is not
  // rounded to a real.
  const char* verdict = mean < h        ? "Энтропия превышает среднюю длину кодового слова"
                        : mean == h     ? "Энтропия и средняя длина кодового слова равны"
                        : mean > h + 1  ? "Средняя длина кодового слова превышает энтропию больше, чем на 1"
                                        : "Средняя длина кодового слова превышает энтропиию не больше, чем на 1";
  console_write_line(to_cp866(verdict));
  console_write_line();
  console_write_line(to_cp866("Неравенство Крафта-МакМиллана:") + runtime::real_field(kraft_sum, 6, 3) + "<=1  -  " +
                     to_cp866(kraft_sum > 1 ? "НЕ выполняется" : "Выполняется"));
  console_write_line();
}

}  // namespace coding_core
