#include "target_name.h"

#include "runtime/cp866.h"
#include "stand_ins.h"

namespace prepare_text {

namespace {

// The length of the well-formed UTF-8 character at `at` and its code point,
// or 0 when the bytes there are not one.
std::size_t utf8_character(std::string_view text, std::size_t at, char32_t& point) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead <= 0xF4 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  point = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    point = (point << 6) | (next & 0x3F);
  }
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// The UTF-8 form of a CP866 stand-in.
void append_utf8_of_cp866(std::string_view cp866, std::string& out) {
  for (char c : cp866) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const char32_t point = runtime::cp866_character(byte);
    if (point < 0x800) {
      out += static_cast<char>(0xC0 | (point >> 6));
    } else {
      out += static_cast<char>(0xE0 | (point >> 12));
      out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

TargetName default_target_name(std::string_view source) {
  const std::size_t slash = source.find_last_of("/\\");
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = source.rfind('.');
  const std::size_t stem_end = dot != std::string_view::npos && dot > name_start ? dot : source.size();
  TargetName target;
  target.name = source.substr(0, name_start);
  for (std::size_t at = name_start; at < stem_end;) {
    char32_t point = 0;
    const std::size_t length = utf8_character(source, at, point);
    if (length == 0) {  // not UTF-8: a byte of a name in another encoding
      target.name += source[at++];
      continue;
    }
    if (runtime::cp866_byte(point) >= 0) {
      target.name += source.substr(at, length);
    } else {
      bool natural = false;
      append_utf8_of_cp866(name_stand_in(point, natural), target.name);
      target.changed = true;
      target.made_safe = target.made_safe || !natural;
    }
    at += length;
  }
  target.name += "_866.txt";
  return target;
}

}  // namespace prepare_text
