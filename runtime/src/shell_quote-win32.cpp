// Quoting for cmd.exe: a word with a blank or one of the signs cmd gives a
// meaning to goes in double quotes, which no file name can hold itself. A
// percent sign stays as it is: cmd expands %NAME% even inside quotes, and a
// name with two of them around a variable's name is too rare to escape for.
#include "runtime/shell_quote.h"

namespace runtime {

std::string shell_quoted(std::string_view word) {
  const bool needs_quotes = word.empty() || word.find_first_of(" \t&|<>^(),;=!'`") != std::string_view::npos;
  if (!needs_quotes) return std::string(word);
  // Put together in place: GCC 12 warns falsely of an overlap in
  // "\"" + std::string(word), its string insert seen through.
  std::string quoted;
  quoted.reserve(word.size() + 2);
  quoted += '"';
  quoted += word;
  quoted += '"';
  return quoted;
}

}  // namespace runtime
