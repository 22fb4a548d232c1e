#include "long_path-win32.h"

#include <windows.h>

namespace runtime::platform {

namespace {

// A folder's full name must leave room for an 8.3 name below it (12
// characters) within the 260, so that is where the long form begins.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12;

std::wstring full_path(const std::wstring& name) {
  const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

bool starts_with(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::wstring system_path(const std::wstring& name) {
  if (name.empty() || starts_with(name, L"\\\\?\\") || starts_with(name, L"\\\\.\\")) return name;
  // The full path puts the current folder before a relative name and turns
  // "/" into "\", which the long form does not do itself.
  const std::wstring full = full_path(name);
  if (full.size() < kLongestPlainPath) return name;
  if (starts_with(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  return L"\\\\?\\" + full;
}

}  // namespace runtime::platform
