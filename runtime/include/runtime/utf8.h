#pragma once
// UTF-8 read and written character by character, for prepare_text's texts and
// names and for the names typed on a UTF-8 terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace runtime {

// The well-formed UTF-8 character that starts at `at`: its length in bytes
// and its code point, or 0 when the bytes there are none (a stray
// continuation byte, a short or overlong sequence, a surrogate or a code
// point beyond U+10FFFF).
std::size_t utf8_character(std::string_view text, std::size_t at, char32_t& point);

// Appends the UTF-8 form of a code point.
void append_utf8(char32_t point, std::string& out);

}  // namespace runtime
