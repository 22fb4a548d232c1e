#include "coded_file.h"

#include <span>

#include "runtime/dos_text.h"

namespace dictionary_coder {

namespace {

// Looks at every byte without a branch, in the form GCC compares sixteen at
// a time (an || or a bool here keeps it to one), so that a large coded file
// of an earlier run costs little more than reading it.
bool only_code_characters(std::span<const unsigned char> text) {
  unsigned char foreign = 0;
  for (const unsigned char c : text) {
    const unsigned char above_zero = static_cast<unsigned char>(c - '0');
    foreign |= static_cast<unsigned char>((above_zero > 1 ? 1 : 0) & (c != '\r' ? 1 : 0) & (c != '\n' ? 1 : 0));
  }
  return foreign == 0;
}

}  // namespace

bool holds_only_code_words(const std::string& path) {
  static runtime::TextReader file;  // its buffer is too large for the stack beside the run's input
  if (!file.open(path)) return false;
  bool coded = true;
  for (auto text = file.read_buffered_text(); coded && !text.empty(); text = file.read_buffered_text()) {
    coded = only_code_characters(text);
  }
  coded = coded && !file.ended_at_mark();
  file.close();
  return coded;
}

}  // namespace dictionary_coder
