#pragma once
// Texts of the cases in the encodings a user's own file may have.
#include <string>

namespace test_support {

// The UTF-8 text in `encoding` (utf-8, cp1251, koi8-r or cp866), converted by
// iconv; throws std::runtime_error when a character has no place there.
std::string encode_text(const std::string& utf8, const std::string& encoding);

// The UTF-8 form of a text in `encoding`.
std::string utf8_of(const std::string& text, const std::string& encoding);

}  // namespace test_support
