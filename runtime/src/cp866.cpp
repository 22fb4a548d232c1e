#include "runtime/cp866.h"

namespace runtime {

namespace {

// CP866 code of a Unicode code point, or '?' where CP866 has none.
char cp866_code(char32_t point) {
  if (point < 0x80) return static_cast<char>(point);
  if (point >= 0x0410 && point <= 0x043F) return static_cast<char>(0x80 + (point - 0x0410));  // А..п
  if (point >= 0x0440 && point <= 0x044F) return static_cast<char>(0xE0 + (point - 0x0440));  // р..я
  if (point == 0x0401) return static_cast<char>(0xF0);                                      // Ё
  if (point == 0x0451) return static_cast<char>(0xF1);                                      // ё
  return '?';
}

}  // namespace

std::string to_cp866(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t point = lead;
    if (lead >= 0xF0) {
      extra = 3;
      point = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      point = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      point = lead & 0x1F;
    }
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    out += cp866_code(point);
  }
  return out;
}

}  // namespace runtime
