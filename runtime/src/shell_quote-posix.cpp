// Quoting for POSIX sh: a word of letters, digits and the few signs the shell
// gives no meaning to stays as it is; any other word goes in single quotes,
// inside which only the single quote itself needs care ('\'' closes the
// quotes, adds a quoted ' and opens them again).
#include "runtime/shell_quote.h"

namespace runtime {

namespace {

bool plain(unsigned char c) {
  if (c >= 0x80) return true;  // a letter beyond ASCII, which sh passes as it is
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("_-./,:+=@%").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string shell_quoted(std::string_view word) {
  bool needs_quotes = word.empty() || word[0] == '-' || word[0] == '~';
  for (char c : word) needs_quotes = needs_quotes || !plain(static_cast<unsigned char>(c));
  if (!needs_quotes) return std::string(word);
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace runtime
