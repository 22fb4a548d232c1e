// trace_steps METHOD NAME: the steps of one construction of the kit's
// programs on the text file NAME.txt (".txt" appended as the programs append
// it), as JSON on standard output. METHOD is huffman, shannon, fano or
// entropy. tools/trace and the page read it.
#include <string>
#include <vector>

#include "construction_trace.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "trace_json.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = runtime::command_line_arguments(argc, argv);
  const auto method = words.size() == 2 ? trace_steps::method_named(words[0]) : std::nullopt;
  if (!method) {
    runtime::console_write_error("usage: trace_steps huffman|shannon|fano|entropy NAME (the text file NAME.txt)\n");
    return 2;
  }
  // The JSON is ASCII: the same bytes whatever the console shows.
  runtime::console_write(trace_steps::trace_json(trace_steps::trace_construction(*method, words[1])));
  runtime::console_flush();
  return 0;
}
