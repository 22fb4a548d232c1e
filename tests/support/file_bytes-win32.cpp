// Whole files on Windows: names are the CP866 bytes the programs see, opened
// through the wide-character API with the system's code page 866, as the
// runtime opens them.
#include <windows.h>

#include <stdexcept>

#include "file_bytes.h"

namespace test_support {

std::wstring wide_name(const std::string& cp866) {
  // A CP866 byte becomes at most one UTF-16 unit, so a buffer as long as the name is enough; the
  // resize below trims it to the count really made.
  std::wstring text(cp866.size(), L'\0');
  const int made = ::MultiByteToWideChar(866, 0, cp866.data(), static_cast<int>(cp866.size()), text.data(),
                                         static_cast<int>(text.size()));
  // The call reports 0 both for an empty name and for a failed conversion, and either one comes
  // out as an empty string.
  text.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return text;
}

std::string read_file(const std::string& path) { return read_wide_file(wide_name(path)); }

std::string read_wide_file(const std::wstring& path) {
  std::string bytes;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  // The file is taken in pieces of up to 64 KiB. At the end of the file ReadFile succeeds with no
  // bytes, which is why the loop tests `got` as well.
  char chunk[1 << 16];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  ::CloseHandle(file);
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = ::CreateFileW(wide_name(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  DWORD written = 0;
  // A short write counts as a failure too. The outcome is kept in a flag so that the handle is
  // closed before anything is thrown.
  const bool whole = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  ::CloseHandle(file);
  if (!whole) throw std::runtime_error("cannot write " + path);
}

}  // namespace test_support
