// The command line on POSIX systems: the words are the bytes the system
// gives, and they are shown as a typed name is (console.h).
#include "runtime/command_line.h"

namespace runtime {

std::vector<std::string> command_line_arguments(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  return words;
}

std::string argument_name_for(Stream stream, std::string_view name) { return typed_name_for(stream, name); }

// What is typed is in the terminal's bytes, as the words are.
std::string read_typed_argument() { return read_name(); }

}  // namespace runtime
