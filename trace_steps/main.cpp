// trace_steps METHOD NAME [LANGUAGE SIZE]: the steps of one construction of
// the kit's programs on the text file NAME.txt (".txt" appended as the
// programs append it), as JSON on standard output. METHOD is huffman,
// shannon, fano, entropy, dictionary or window; the dictionary coder's run
// takes the language (english, russian or c) and the dictionary's size, the
// window coder's the window's length and which steps to keep. tools/trace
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
  } else if (method == trace_steps::Method::window) {
    // LENGTH [FIRST [COUNT]]: the window's length and the steps kept.
    std::int64_t numbers[3] = {0, run.first_step, run.steps};
    for (std::size_t k = 2; k < words.size() && k < 5; ++k) {
      char* end = nullptr;
      numbers[k - 2] = std::strtoll(words[k].c_str(), &end, 10);
      if (words[k].empty() || *end != '\0') method.reset();
    }
    if (words.size() < 3 || words.size() > 5) method.reset();
    run.size = numbers[0];
    run.first_step = numbers[1];
    run.steps = numbers[2];
  } else if (words.size() != 2) {
    method.reset();
  }
  if (!method) {
    runtime::console_write_error(
        "usage: trace_steps huffman|shannon|fano|entropy NAME, trace_steps dictionary NAME english|russian|c SIZE,\n"
        "or trace_steps window NAME LENGTH [FIRST [COUNT]] (the steps coding characters FIRST.. kept, 300 by default)\n"
        "(the text file NAME.txt)\n");
    return 2;
  }
  // The JSON is ASCII: the same bytes whatever the console shows.
  runtime::console_write(trace_steps::trace_json(trace_steps::trace_construction(*method, words[1], run)));
  runtime::console_flush();
  return 0;
}
