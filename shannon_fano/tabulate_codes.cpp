#include <string>

#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/field_output.h"
#include "shannon_fano.h"

namespace shannon_fano {

namespace {

using runtime::console_write_line;
using runtime::to_cp866;

// What one run keeps, created with the program: every number 0, every word
// empty.
struct ProgramState {
  SymbolTable table;
  CumulativeColumn cumulative;
  CodeWords words;
};

ProgramState program;

// The table of rows 1..n (2 <= n <= 38) with their words, then the plain mean
// of the n word lengths and two empty lines.
void show_code_table(const SymbolTable& table, std::int64_t total_count, const CodeWords& words, int n) {
  coding_core::print_code_table(table, total_count, words, n);
  const Real mean = coding_core::code_table_sums(words, n).mean_code_length;
  console_write_line(to_cp866("Средняя длина кодового слова=") + runtime::real_field(mean, 10, 4));
  console_write_line();
  console_write_line();
}

}  // namespace

void tabulate_codes(std::string_view name) {
  SymbolTable& table = program.table;
  coding_core::reset_symbol_table(table);
  const coding_core::CensusResult census = coding_core::count_symbols(name, table);
  if (!census.opened) {
    console_write_line(to_cp866("Файл не найден"));
    return;
  }
  if (census.total_count == 0) {
    console_write_line(to_cp866("Символов в файле нет"));
    return;
  }
  // The entropy is summed in alphabet order, before the sort.
  const Real entropy = coding_core::source_entropy(table, census.total_count);
  coding_core::sort_by_probability(table);
  const int n = coding_core::count_used_symbols(table);
  if (n < 2) {
    console_write_line(to_cp866("В файле встречается только 1 символ!!! - Кодирование не имеет смысла"));
    return;
  }
  console_write_line(to_cp866("Энтропия исходного файла=") + runtime::real_field(entropy, 10, 4));
  console_write_line();

  console_write_line(to_cp866("Кодовая таблица по методу ШЕННОНА:"));
  shannon_code(table, program.cumulative, program.words, n);
  show_code_table(table, census.total_count, program.words, n);

  // fano_code only appends digits, so it needs every word empty.
  for (int row = 1; row <= kAlphabetSize; ++row) program.words.clear(row);
  console_write_line(to_cp866("Кодовая таблица по методу ФАНО:"));
  fano_code(table, program.words, 1, n);
  show_code_table(table, census.total_count, program.words, n);

  runtime::console_write_exit_prompt(to_cp866("Для выхода нажмите ENTER"));
}

int run_shannon_fano() {
  console_write_line(to_cp866("Введите название файла"));
  const std::string name = runtime::read_name();
  tabulate_codes(name);
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace shannon_fano
