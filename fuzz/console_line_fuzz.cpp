// The console line reader on arbitrary typed bytes: lines hold no line feed
// and at most 255 characters, each is the start of the typed line with its
// carriage return before the line feed dropped, and the end of input ends it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  runtime::ConsoleInput input = runtime::ConsoleInput::from_bytes(bytes);
  std::size_t start = 0;
  std::string line;
  while (input.read_line(line)) {
    if (start >= bytes.size()) std::abort();  // a line read past the end of input
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string typed = bytes.substr(start, end - start);
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    if (typed.size() > 255) typed.resize(255);
    if (line != typed) std::abort();
    start = end + 1;
  }
  if (start < bytes.size() || !line.empty()) std::abort();
  return 0;
}
