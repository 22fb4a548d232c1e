// The parts of the test support that are the same on every platform; the
// running of programs and the temporary folders are in program_run-posix.cpp
// and program_run-win32.cpp.
#include "program_run.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/console.h"

#ifndef CODING_PROGRAM_LAUNCHER
#error "CODING_PROGRAM_LAUNCHER must list the launcher's words, each a string and a comma (or nothing)"
#endif

namespace test_support {

std::vector<std::string> program_command(const std::string& binary) {
  std::vector<std::string> command;
  const char* const given = std::getenv("CODING_PROGRAM_LAUNCHER");
  // A variable that is set but empty counts as unset and leaves the built-in launcher in force.
  if (given != nullptr && *given != '\0') {
    command = split(given, ";");
  } else {
    // Each word in the macro brings its own comma, so the closing nullptr fits even when the macro
    // is empty, and it ends the loop below.
    const char* const launcher[] = {CODING_PROGRAM_LAUNCHER nullptr};
    for (const char* const* word = launcher; *word != nullptr; ++word) command.emplace_back(*word);
  }
  command.push_back(binary);
  return command;
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Neighbouring separators give an empty part: "a;;b" at ";" becomes "a", "" and "b". The
  // separator itself must not be empty.
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string printable(const std::string& bytes) {
  std::string shown;
  // Unsigned, so that bytes from 128 up do not turn negative and pass for control bytes.
  for (unsigned char c : bytes) {
    if (c == '\n') {
      // Shows the escape and also breaks the line, which keeps the text's own lines apart.
      shown += "\\n\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\\') {
      // Doubled, so that a real backslash cannot be mistaken for the start of an escape.
      shown += "\\\\";
    } else if (c < 32 || c == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else if (c >= 128) {
      shown += runtime::cp866_to_utf8(std::string(1, static_cast<char>(c)));
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

}  // namespace test_support
