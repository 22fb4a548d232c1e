/*
 * Converts CP866 and UTF-8 text to and from UTF-16 through the Windows code-page calls. The CP866
 * pair sizes its buffer from the input and converts in one call; the UTF-8 pair asks for the size
 * first, then converts. Empty input returns early because these calls fail on a length of zero,
 * and a failed conversion gives an empty string.
 */
#include "text-win32.h"

#include <windows.h>

namespace runtime::platform {

std::wstring wide_from_cp866(std::string_view cp866) {
  if (cp866.empty()) return {};
  const int length = static_cast<int>(cp866.size());
  std::wstring wide(cp866.size(), L'\0');
  const int made = ::MultiByteToWideChar(kCodePage866, 0, cp866.data(), length, wide.data(), length);
  wide.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return wide;
}

std::string cp866_from_wide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  std::string cp866(wide.size(), '\0');
  const int made = ::WideCharToMultiByte(kCodePage866, WC_NO_BEST_FIT_CHARS, wide.data(), length, cp866.data(),
                                         length, "?", nullptr);
  cp866.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return cp866;
}

std::wstring wide_from_utf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = static_cast<int>(utf8.size());
  // A null buffer of size 0 makes the call only count: the bytes D0 96 give 1 unit.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string utf8_from_wide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int length = static_cast<int>(wide.size());
  // Counted first, since one unit may need several bytes: U+0416 takes 2.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace runtime::platform
