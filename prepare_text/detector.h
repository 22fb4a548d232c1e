#pragma once
// The kit's own detector of the single-byte Cyrillic code pages, the same on
// every platform: a Russian text puts about half of its letters on о е а и н
// т с, and each code page puts those small letters on bytes of its own.
#include <cstdint>
#include <string_view>

#include "prepare.h"

namespace prepare_text {

// How many bytes of the text fall on each code page's frequent small letters.
struct CodePageScores {
  std::uint64_t high_bytes = 0;  // bytes from 0x80, the ones the code pages differ in
  std::uint64_t cp1251 = 0;
  std::uint64_t koi8r = 0;
  std::uint64_t cp866 = 0;
};

CodePageScores score_code_pages(std::string_view text);

// The code page the text is in, when one stands out clearly; false when the
// text is too short or too mixed to tell (the user then names it with --from).
bool detect_code_page(std::string_view text, Encoding& encoding);

}  // namespace prepare_text
