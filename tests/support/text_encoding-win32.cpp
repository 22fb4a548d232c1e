// The encodings of the cases on Windows, by the system's code pages.
#include <windows.h>

#include <stdexcept>

#include "text_encoding.h"

namespace test_support {

namespace {

UINT code_page(const std::string& encoding) {
  if (encoding == "utf-8") return CP_UTF8;
  if (encoding == "cp1251") return 1251;
  if (encoding == "koi8-r") return 20866;
  if (encoding == "cp866") return 866;
  throw std::runtime_error("no code page for " + encoding);
}

std::string convert(const std::string& text, const std::string& from, const std::string& to) {
  // Equal encodings return the text unchecked. Empty text leaves here because the system call
  // below treats a length of 0 as an error.
  if (from == to || text.empty()) return text;
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  // No encoding here yields more UTF-16 units than it has bytes, so the buffer suffices. The flag
  // makes malformed input fail instead of being replaced.
  const int length = ::MultiByteToWideChar(code_page(from), MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), size);
  if (length <= 0) throw std::runtime_error("text not in " + from + ": " + text);
  const UINT target = code_page(to);
  BOOL used_default = FALSE;
  // UTF-8 holds every character, and the system takes no default for it.
  BOOL* missing = target == CP_UTF8 ? nullptr : &used_default;
  // Without this flag a character missing from the target could silently become a similar one;
  // with it the default is used, which sets `used_default` and leads to the throw below.
  const DWORD flags = target == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // A UTF-16 unit needs at most three bytes in UTF-8 and one in the other code pages, so four per
  // unit is ample.
  std::string out(static_cast<std::size_t>(length) * 4, '\0');
  const int made = ::WideCharToMultiByte(target, flags, wide.data(), length, out.data(), static_cast<int>(out.size()),
                                         nullptr, missing);
  if (made <= 0 || used_default) throw std::runtime_error("text not held by " + to + ": " + text);
  out.resize(static_cast<std::size_t>(made));
  return out;
}

}  // namespace

std::string encode_text(const std::string& utf8, const std::string& encoding) {
  return convert(utf8, "utf-8", encoding);
}

std::string utf8_of(const std::string& text, const std::string& encoding) { return convert(text, encoding, "utf-8"); }

}  // namespace test_support
