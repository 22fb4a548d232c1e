// Text conversion on Windows: the system's code-page functions. Text passes
// through UTF-16, the system's own form, on its way between code pages.
#include <windows.h>

#include "runtime/text_conversion.h"

namespace runtime {

namespace {

constexpr UINT kUtf8 = 65001;

UINT code_page(SingleByteCode code) {
  switch (code) {
    case SingleByteCode::cp1251: return 1251;
    case SingleByteCode::koi8r: return 20866;
    case SingleByteCode::cp866: return 866;
  }
  return 866;
}

// The UTF-16 form of `text` in `page`; false when a byte or sequence is refused.
bool to_wide(UINT page, std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<std::size_t>(length));
  return ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length) == length;
}

void append_utf8(const std::wstring& wide, std::string& utf8) {
  if (wide.empty()) return;
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(kUtf8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return;
  const std::size_t start = utf8.size();
  utf8.resize(start + static_cast<std::size_t>(length));
  ::WideCharToMultiByte(kUtf8, 0, wide.data(), size, utf8.data() + start, length, nullptr, nullptr);
}

// The CP866 form of one character given in UTF-16 (one or two units);
// `best_fit` lets the system put a similar character in place of a missing
// one. False when the system had to use its default character.
bool cp866_of(const std::wstring& character, bool best_fit, std::string& out) {
  char bytes[8];
  BOOL used_default = FALSE;
  const DWORD flags = best_fit ? 0 : WC_NO_BEST_FIT_CHARS;
  const int length = ::WideCharToMultiByte(866, flags, character.data(), static_cast<int>(character.size()), bytes,
                                           sizeof bytes, "?", &used_default);
  if (length <= 0 || used_default) return false;
  out.assign(bytes, static_cast<std::size_t>(length));
  return true;
}

// Length in bytes of the UTF-8 character that starts with `lead`.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

bool single_byte_to_utf8(SingleByteCode code, std::string_view text, std::string& utf8, std::size_t& stop) {
  const UINT page = code_page(code);
  std::wstring wide;
  if (to_wide(page, text, wide)) {
    append_utf8(wide, utf8);
    stop = text.size();
    return true;
  }
  // Find the byte the system refuses, converting what comes before it.
  for (stop = 0; stop < text.size(); ++stop) {
    if (!to_wide(page, text.substr(stop, 1), wide)) break;
  }
  if (to_wide(page, text.substr(0, stop), wide)) append_utf8(wide, utf8);
  return false;
}

std::size_t utf8_to_cp866_while_exact(std::string_view utf8, std::string& cp866) {
  std::size_t done = 0;
  std::wstring wide;
  std::string bytes;
  while (done < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[done]);
    if (lead < 0x80) {
      cp866 += static_cast<char>(lead);
      ++done;
      continue;
    }
    const std::size_t length = utf8_length(lead);
    if (!to_wide(kUtf8, utf8.substr(done, length), wide) || !cp866_of(wide, false, bytes)) break;
    cp866 += bytes;
    done += length;
  }
  return done;
}

StandIn append_cp866_stand_in(std::string_view character, std::string& cp866) {
  std::wstring wide;
  std::string bytes;
  if (to_wide(kUtf8, character, wide) && cp866_of(wide, true, bytes) && bytes != "?") {
    cp866 += bytes;
    return StandIn::transliterated;
  }
  cp866 += '?';
  return StandIn::question_mark;
}

}  // namespace runtime
