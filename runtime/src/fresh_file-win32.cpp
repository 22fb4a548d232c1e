// Fresh files on Windows.
#include "fresh_file-win32.h"

#include "long_path-win32.h"

namespace runtime::platform {

HANDLE create_fresh_beside(const std::wstring& target, std::wstring& fresh) {
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
  // A short name of its own (the target's name is checked by the caller),
  // told apart from other programs' by the process and from an earlier
  // file left by a crash by the count.
  const std::wstring stem = folder + L".partial-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
  for (unsigned attempt = 0;; ++attempt) {
    fresh = stem + std::to_wstring(attempt);
    const HANDLE file = ::CreateFileW(system_path(fresh).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS || attempt == 100) return file;
  }
}

bool move_into_place(const std::wstring& fresh, const std::wstring& target) {
  return ::MoveFileExW(system_path(fresh).c_str(), system_path(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace runtime::platform
