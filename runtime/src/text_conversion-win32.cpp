// Text conversion on Windows: the system's code-page functions read a code
// page into UTF-16, the system's own form, and that into UTF-8.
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

}  // namespace runtime
