#pragma once
// What a character that CP866 lacks becomes in prepare_text's result: one
// table of the kit's own (stand_ins.cpp), the same on every platform, for the
// text and for the default target's name.
#include <cstddef>
#include <string_view>

namespace prepare_text {

// One row of the table: each character of `characters` (UTF-8) becomes
// `becomes` (UTF-8, CP866 has all of it; empty: the character is dropped).
struct StandInRow {
  std::string_view becomes;
  std::string_view characters;
};

// The rows as the source states them, for the tests that check the guide.
const StandInRow* stand_in_rows(std::size_t& count);

// The CP866 bytes that stand for `point`, a character CP866 lacks: the
// table's, or "?" when the table has none (`found` then false).
std::string_view cp866_stand_in(char32_t point, bool& found);

// The stand-in in a file's name: the table's where Windows allows every
// character of it in a name, else "_" (never "?", which no name may hold).
// `natural` is false when "_" was used.
std::string_view name_stand_in(char32_t point, bool& natural);

}  // namespace prepare_text
