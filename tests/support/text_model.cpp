/*
 * Builds byte strings for the tests and splits a file's bytes into lines by the DOS convention.
 */
#include "text_model.h"

namespace test_support {

std::string byte_range(int first, int last) {
  std::string bytes;
  // An int counter passes 255 and ends the loop; an unsigned char would wrap to 0.
  for (int c = first; c <= last; ++c) bytes += static_cast<char>(c);
  return bytes;
}

std::vector<std::string> dos_lines(const std::string& file) {
  // Without a byte 26, find gives npos and substr keeps the whole file.
  const std::string text = file.substr(0, file.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find('\r', i);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace test_support
