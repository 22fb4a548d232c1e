#pragma once
// prepare_text --check: whether a text is already in the form the five
// programs read (CP866, CR LF line ends, no line over 255 characters, no
// byte 26 before its end), decided once for the kit, its tools and the page.
#include <cstdint>
#include <string>
#include <string_view>

#include "prepare.h"

namespace prepare_text {

struct FormCheck {
  Report report;                   // prepare's, with long lines kept
  bool readable = true;            // a text prepare_text can convert at all
  bool encoding_wrong = false;     // UTF-8, UTF-16, CP1251 or KOI8-R
  bool single_byte_unknown = false;  // too short to tell: taken as CP866
  bool line_ends_wrong = false;    // an LF or a CR alone
  std::uint64_t early_byte26_line = 0;  // a byte 26 with text after it
  bool fixable = false;            // prepare_text's conversion mends all that is wrong
};

FormCheck check_form(std::string_view source);

inline bool in_form(const FormCheck& check) {
  return check.readable && !check.encoding_wrong && !check.line_ends_wrong && check.report.long_lines == 0 &&
         check.early_byte26_line == 0;
}

// The report of a check, in CP866, each line ending in "\n": that the text is
// in the programs' form, or what is wrong, where first, and the command that
// mends it. `name` is the file's name as shown, `typed` as the command takes
// it (quoted for the platform's shell).
std::string check_report(const FormCheck& check, std::string_view name, std::string_view typed);

}  // namespace prepare_text
