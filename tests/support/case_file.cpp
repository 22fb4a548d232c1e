#include "case_file.h"

#include <fstream>
#include <stdexcept>

#include "runtime/cp866.h"

namespace test_support {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode_text(const std::string& text, bool& keep_line_end);

}  // namespace

std::string decode_case_line(const std::string& line, bool& keep_line_end) {
  keep_line_end = true;
  return decode_text(line, keep_line_end);
}

namespace {

std::string decode_text(const std::string& text, bool& keep_line_end) {
  std::string bytes;
  std::string literal;  // UTF-8 text waiting to be turned into CP866
  auto flush_literal = [&] {
    bytes += runtime::to_cp866(literal);
    literal.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      literal += text[i];
      continue;
    }
    if (i + 1 == text.size()) {
      keep_line_end = false;
      break;
    }
    const char kind = text[++i];
    flush_literal();
    switch (kind) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case '\\': bytes += '\\'; break;
      case 'x': {
        if (i + 2 >= text.size()) throw std::runtime_error("short \\x escape");
        const int high = hex_digit(text[i + 1]);
        const int low = hex_digit(text[i + 2]);
        if (high < 0 || low < 0) throw std::runtime_error("bad \\x escape");
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      case '{': {
        const std::size_t colon = text.find(':', i);
        const std::size_t close = text.find('}', i);
        if (colon == std::string::npos || close == std::string::npos || colon > close) {
          throw std::runtime_error("bad \\{N:TEXT} escape");
        }
        const long count = std::stol(text.substr(i + 1, colon - i - 1));
        bool ignored = true;
        const std::string unit = decode_text(text.substr(colon + 1, close - colon - 1), ignored);
        for (long k = 0; k < count; ++k) bytes += unit;
        i = close;
        break;
      }
      default: throw std::runtime_error(std::string("unknown escape \\") + kind);
    }
  }
  flush_literal();
  return bytes;
}

std::string rest_after(const std::string& line, const std::string& directive) {
  std::string rest = line.substr(directive.size());
  while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

bool starts_with(const std::string& line, const std::string& directive) {
  return line.compare(0, directive.size(), directive) == 0 &&
         (line.size() == directive.size() || line[directive.size()] == ' ');
}

}  // namespace

std::vector<ExpectedRun> parse_case_file(const std::string& path, const std::string& program) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<ExpectedRun> runs;
  ExpectedRun* current = nullptr;
  std::string* block = nullptr;  // where content lines go
  const char* line_end = "\n";
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(path + ":" + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line[0] == '@') {
      if (starts_with(line, "@case")) {
        if (current != nullptr) fail("@case before the @end of the previous case");
        runs.emplace_back();
        current = &runs.back();
        current->program = program;
        current->name = rest_after(line, "@case");
        current->source = path + ":" + std::to_string(number);
        block = nullptr;
        continue;
      }
      if (current == nullptr) fail("directive outside a case: " + line);
      block = nullptr;
      if (starts_with(line, "@end")) {
        current = nullptr;
      } else if (starts_with(line, "@file")) {
        block = &current->input_files[rest_after(line, "@file")];
        line_end = "\r\n";
      } else if (starts_with(line, "@expect")) {
        block = &current->expected_files[rest_after(line, "@expect")];
        line_end = "\r\n";
      } else if (starts_with(line, "@stdin")) {
        block = &current->input;
        line_end = "\n";
      } else if (starts_with(line, "@stdout")) {
        block = &current->out;
        line_end = "\n";
      } else if (starts_with(line, "@stderr")) {
        block = &current->err;
        line_end = "\n";
      } else if (starts_with(line, "@exit")) {
        current->exit_status = std::stoi(rest_after(line, "@exit"));
      } else if (starts_with(line, "@folder")) {
        current->folders.push_back(rest_after(line, "@folder"));
      } else if (starts_with(line, "@symlink") || starts_with(line, "@hardlink")) {
        const bool soft = starts_with(line, "@symlink");
        const std::string rest = rest_after(line, soft ? "@symlink" : "@hardlink");
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) fail("a link needs NAME and TARGET");
        (soft ? current->symlinks : current->hardlinks).emplace_back(rest.substr(0, blank), rest.substr(blank + 1));
      } else {
        fail("unknown directive: " + line);
      }
      continue;
    }
    if (current == nullptr || block == nullptr) continue;  // notes between cases, or before a case's first block
    bool keep_line_end = true;
    try {
      *block += decode_case_line(line, keep_line_end);
    } catch (const std::exception& error) {
      fail(error.what());
    }
    if (keep_line_end) *block += line_end;
  }
  if (current != nullptr) fail("the last case has no @end");
  return runs;
}

}  // namespace test_support
