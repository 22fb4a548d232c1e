// Text conversion on POSIX systems: glibc's iconv reads the code pages.
#include <iconv.h>

#include <cerrno>

#include "runtime/text_conversion.h"

namespace runtime {

namespace {

const char* iconv_name(SingleByteCode code) {
  switch (code) {
    case SingleByteCode::cp1251: return "CP1251";
    case SingleByteCode::koi8r: return "KOI8-R";
    case SingleByteCode::cp866: return "CP866";
  }
  return "CP866";
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts all of `in` (or up to the byte it refuses) into `out`, growing it
// as needed; returns the number of input bytes converted.
std::size_t convert(iconv_t converter, std::string_view in, std::string& out) {
  char* in_pointer = const_cast<char*>(in.data());
  std::size_t in_left = in.size();
  while (in_left > 0) {
    const std::size_t start = out.size();
    const std::size_t room = in_left * 4 + 16;
    out.resize(start + room);
    char* out_pointer = out.data() + start;
    std::size_t out_left = room;
    const std::size_t result = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    out.resize(out.size() - out_left);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) break;
  }
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return in.size() - in_left;
}

// One converter per direction, opened when first needed and kept: opening
// one loads the code page's module, which costs more than converting a line.
iconv_t converter_to_utf8(SingleByteCode code) {
  static iconv_t converters[3] = {kNoConverter, kNoConverter, kNoConverter};
  static bool opened[3] = {false, false, false};
  const int index = static_cast<int>(code);
  if (!opened[index]) {
    opened[index] = true;
    converters[index] = ::iconv_open("UTF-8", iconv_name(code));
  }
  return converters[index];
}

}  // namespace

bool single_byte_to_utf8(SingleByteCode code, std::string_view text, std::string& utf8, std::size_t& stop) {
  const iconv_t converter = converter_to_utf8(code);
  stop = 0;
  if (converter == kNoConverter) return false;
  stop = convert(converter, text, utf8);
  return stop == text.size();
}

}  // namespace runtime
