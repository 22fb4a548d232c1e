#pragma once
// Field output: numbers and strings right-aligned with blanks in a field of a
// given width; a value longer than its field is written whole.
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// The value in fixed notation with `decimals` decimals, rounded to the nearest
// from its exact binary value, an exact tie going away from zero (15.625 with
// 2 decimals gives 15.63), with a minus sign when negative.
std::string fixed_notation(long double value, int decimals);

// fixed_notation right-aligned in `width` characters.
std::string real_field(long double value, int width, int decimals);
std::string integer_field(std::int64_t value, int width);
std::string string_field(std::string_view text, int width);

}  // namespace runtime
