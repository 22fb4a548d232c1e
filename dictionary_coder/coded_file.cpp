#include "coded_file.h"

#include <span>

#include "runtime/dos_text.h"

namespace dictionary_coder {

namespace {

// Looks at every byte without a branch each, so that a large coded file of
// an earlier run is read at about the speed of the disk.
bool only_code_characters(std::span<const unsigned char> text) {
  bool foreign = false;
  for (const unsigned char c : text) foreign |= c != '0' && c != '1' && c != '\r' && c != '\n';
  return !foreign;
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
