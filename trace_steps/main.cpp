// trace_steps METHOD NAME [LANGUAGE SIZE]: the steps of one construction of
// the kit's programs on the text file NAME.txt (".txt" appended as the
// programs append it), as JSON on standard output. METHOD is huffman,
// shannon, fano, entropy or dictionary; the dictionary coder's run takes the
// language (english, russian or c) and the dictionary's size. tools/trace
// and the page read it.
#include <cstdlib>
#include <string>
#include <vector>

#include "construction_trace.h"
#include "runtime/command_line.h"
#include "runtime/console.h"
#include "trace_json.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words = runtime::command_line_arguments(argc, argv);
  auto method = words.size() >= 2 ? trace_steps::method_named(words[0]) : std::nullopt;
  trace_steps::DictionaryRun run;
  if (method == trace_steps::Method::dictionary) {
    const auto language = words.size() == 4 ? trace_steps::language_named(words[2]) : std::nullopt;
    char* end = nullptr;
    if (language) run = {*language, std::strtoll(words[3].c_str(), &end, 10)};
    if (!language || words[3].empty() || *end != '\0') method.reset();
  } else if (words.size() != 2) {
    method.reset();
  }
  if (!method) {
    runtime::console_write_error(
        "usage: trace_steps huffman|shannon|fano|entropy NAME, or trace_steps dictionary NAME english|russian|c SIZE\n"
        "(the text file NAME.txt)\n");
    return 2;
  }
  // The JSON is ASCII: the same bytes whatever the console shows.
  runtime::console_write(trace_steps::trace_json(trace_steps::trace_construction(*method, words[1], run)));
  runtime::console_flush();
  return 0;
}
