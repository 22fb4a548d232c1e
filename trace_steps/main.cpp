// trace_steps METHOD NAME: the steps of one construction of the kit's
// programs on the text file NAME.txt (".txt" appended as the programs append
// it), as JSON on standard output. METHOD is huffman, shannon, fano or
// entropy. tools/trace and the page read it.
#include <cstdio>
#include <string>

#include "construction_trace.h"
#include "trace_json.h"

int main(int argc, char** argv) {
  const auto method = argc == 3 ? trace_steps::method_named(argv[1]) : std::nullopt;
  if (!method) {
    std::fputs("usage: trace_steps huffman|shannon|fano|entropy NAME (the text file NAME.txt)\n", stderr);
    return 2;
  }
  const std::string json = trace_steps::trace_json(trace_steps::trace_construction(*method, argv[2]));
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
    std::fputs("trace_steps: the trace could not be written\n", stderr);
    return 1;
  }
  return 0;
}
