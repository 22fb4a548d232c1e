/*
 * Builds the default output name in one pass over the source name: folders are copied, the stem is
 * checked character by character, and the last extension gives way to "_866.txt". Replacements
 * come from name_stand_in as CP866 and are turned back into UTF-8 to match the rest of the name.
 */
#include "target_name.h"

#include "runtime/cp866.h"
#include "runtime/utf8.h"
#include "stand_ins.h"

namespace prepare_text {

namespace {

// The UTF-8 form of a CP866 stand-in.
void append_utf8_of_cp866(std::string_view cp866, std::string& out) {
  for (char c : cp866) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    runtime::append_utf8(runtime::cp866_character(byte), out);
  }
}

}  // namespace

TargetName default_target_name(std::string_view source) {
  const std::size_t slash = source.find_last_of("/\\");
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = source.rfind('.');
  // A dot counts only after the first character of the file's own name: "notes.tar.gz" gives
  // "notes.tar_866.txt", while ".profile" keeps its whole name and gives ".profile_866.txt".
  const std::size_t stem_end = dot != std::string_view::npos && dot > name_start ? dot : source.size();
  TargetName target;
  target.name = source.substr(0, name_start);
  for (std::size_t at = name_start; at < stem_end;) {
    char32_t point = 0;
    const std::size_t length = runtime::utf8_character(source, at, point);
    if (length == 0) {  // not UTF-8: a byte of a name in another encoding
      // Advances by one byte itself, because adding the zero length would repeat the loop forever.
      target.name += source[at++];
      continue;
    }
    if (runtime::cp866_byte(point) >= 0) {
      target.name += source.substr(at, length);
    } else {
      bool natural = false;
      append_utf8_of_cp866(name_stand_in(point, natural), target.name);
      target.changed = true;
      // Stays true once any character has needed "_".
      target.made_safe = target.made_safe || !natural;
    }
    at += length;
  }
  target.name += "_866.txt";
  return target;
}

}  // namespace prepare_text
