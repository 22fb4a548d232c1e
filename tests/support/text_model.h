#pragma once
// Texts for the tests, and the DOS line convention written out plainly, so
// that the tests hold the runtime's reader and the decoders to a model that
// shares no code with them.
#include <string>
#include <vector>

namespace test_support {

// The bytes first, first + 1, .., last (0 <= first, last <= 255).
std::string byte_range(int first, int last);

// The lines of a file's bytes as the DOS convention reads them, whole (a
// reader keeps the first 255 characters of each): the text ends at its first
// byte 26; a carriage return ends a line, and one line feed directly after it
// belongs to the line end; a line feed anywhere else is a character of the
// line. A last line without a line end is a line; nothing after the last line
// end is no line.
std::vector<std::string> dos_lines(const std::string& file);

}  // namespace test_support
