/*
 * Drives one run from the typed name to the last wait for Enter, filling a single CoderRun on the
 * way. Each step builds on what earlier ones left there: the census fills the table, the sorted
 * table yields the code, and encode_file receives the finished record. A run that stops early
 * returns before encode_file, so it never asks for an output name.
 */
#include <string>

#include "huffman_coder.h"
#include "runtime/console.h"
#include "runtime/cp866.h"

namespace huffman_coder {

using runtime::console_write_line;
using runtime::to_cp866;

void code_file(std::string_view name) {
  CoderRun run{};
  run.name = name;
  coding_core::fill_code_book(run.book, kFillCharacter);
  coding_core::reset_symbol_table(run.table);

  const coding_core::CensusResult census = coding_core::count_symbols(name, run.table);
  if (!census.opened) {
    console_write_line(to_cp866("Файл не найден"));
    return;
  }
  run.total_count = census.total_count;
  run.line_count = census.line_count;
  run.byte_counts = census.byte_counts;
  // encode_file divides by this total for the compression ratio, so a zero count must not get past
  // here.
  if (run.total_count == 0) {
    console_write_line(to_cp866("Символов в файле нет"));
    return;
  }
  // The entropy is summed over the rows in alphabet order, before the sort.
  run.entropy = coding_core::source_entropy(run.table, run.total_count);
  // Later steps take only rows 1..used_symbols, so the sort has to bring the symbols that occur to
  // the front first.
  coding_core::sort_by_probability(run.table);
  run.used_symbols = coding_core::count_used_symbols(run.table);
  if (run.used_symbols < 2) {
    console_write_line(to_cp866("В файле встречается только один символ - Кодирование не имеет смысла"));
    return;
  }

  coding_core::huffman_code(run.table, run.book, run.used_symbols);
  coding_core::read_code_book(run.book, kFillCharacter, run.used_symbols, run.words);
  console_write_line(to_cp866("Кодовая таблица:"));
  coding_core::print_code_table(run.table, run.total_count, run.words, run.used_symbols);
  run.sums = coding_core::code_table_sums(run.words, run.used_symbols);
  coding_core::print_code_checks(run.entropy, run.sums.mean_code_length, run.sums.kraft_sum);
  encode_file(run);
}

int run_huffman_coder() {
  console_write_line(to_cp866("Введите название файла"));
  const std::string name = runtime::read_name();
  code_file(name);
  // The full run has printed its own prompt to leave; the early stops print none.
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace huffman_coder
