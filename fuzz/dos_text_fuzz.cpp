// The DOS text reader on arbitrary file contents, line by line and character
// by character, against the convention written out plainly: the text ends at
// the first byte 26; a carriage return ends a line, with one line feed after
// it; a line keeps its first 255 characters. The census total equals the sum
// of the counts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "coding_core/symbol_census.h"
#include "runtime/dos_text.h"
#include "support/text_model.h"

namespace {

struct Model {
  std::vector<std::string> lines;  // as read_text_line keeps them
  std::string characters;          // every character of every line, whole
};

Model model_of(const std::string& bytes) {
  Model model;
  for (const std::string& whole : test_support::dos_lines(bytes)) {
    model.lines.push_back(whole.substr(0, 255));
    model.characters += whole;
  }
  return model;
}

const std::string& scratch_base() {
  static const std::string base = [] {
    char pattern[] = "/tmp/fuzz_dos_text_XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) ::close(fd);
    ::unlink(pattern);
    return std::string(pattern);
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = scratch_base() + ".txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
  const Model model = model_of(bytes);

  runtime::TextReader reader;
  if (!reader.open(path)) std::abort();
  runtime::LineBuffer line;
  std::size_t index = 0;
  while (!reader.at_end()) {
    reader.read_text_line(line);
    if (line.length > 255 || index >= model.lines.size()) std::abort();
    if (std::string(reinterpret_cast<const char*>(line.chars), static_cast<std::size_t>(line.length)) !=
        model.lines[index]) {
      std::abort();
    }
    ++index;
  }
  if (index != model.lines.size()) std::abort();

  if (!reader.open(path)) std::abort();
  std::string characters;
  while (!reader.at_end()) {
    if (reader.at_line_end()) {
      reader.skip_line_end();
    } else {
      characters += static_cast<char>(reader.next_char());
    }
  }
  if (characters != model.characters) std::abort();
  reader.close();

  coding_core::SymbolTable table;
  coding_core::reset_symbol_table(table);
  const coding_core::CensusResult census = coding_core::count_symbols(scratch_base(), table);
  long double sum = 0;
  for (int r = 1; r <= coding_core::kAlphabetSize; ++r) sum += table.rows[r].count;
  std::size_t expected_total = 0;
  for (const std::string& kept : model.lines) expected_total += kept.size();
  if (!census.opened || census.total_count != static_cast<std::int64_t>(expected_total) ||
      sum != static_cast<long double>(expected_total)) {
    std::abort();
  }
  ::unlink(path.c_str());
  return 0;
}
