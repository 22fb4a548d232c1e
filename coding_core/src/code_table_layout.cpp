/*
 * Builds the table's lines as strings without printing them; the literal pieces of a row must keep
 * matching the border's column widths.
 */
#include "coding_core/code_table_layout.h"

#include "runtime/cp866.h"
#include "runtime/field_output.h"

namespace coding_core {

std::string code_table_border() { return "|--------|-----------|-----------------|-------|"; }

std::string code_table_heading() { return runtime::to_cp866("| Символ |  Частота  |      Слово      | Длина |"); }

std::string code_table_row(unsigned char displayed, long double frequency, std::string_view word, int length) {
  std::string row = "|  \"";
  row += static_cast<char>(displayed);
  row += "\"   | ";
  row += runtime::real_field(frequency, 9, 4);
  row += " | ";
  row += runtime::string_field(word, 15);
  row += " |  ";
  // Two blanks on either side of 3 characters fill the border's 7 dashes.
  row += runtime::integer_field(length, 3);
  row += "  |";
  return row;
}

}  // namespace coding_core
