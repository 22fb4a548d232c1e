// The file calls on Windows. A name reaches the system through the
// wide-character API: a typed name converted by the system's code page 866,
// so that a typed "текст" opens the "текст.txt" that Explorer shows, and a
// name from the command line from its UTF-8. Files are opened as handles and
// wrapped in C runtime descriptors in binary mode; reads and writes go to the
// handle directly, so no text-mode translation of line ends or byte 26 can
// touch the bytes.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "long_path-win32.h"
#include "names-win32.h"
#include "platform.h"
#include "text-win32.h"

namespace runtime::platform {

namespace {

// The errno value Linux gives for the same failure, so that the reasons the
// reports print are the same on both: the one map of the system's codes.
// `name`, where known, tells a folder from a file that may not be opened.
int errno_of(DWORD error, const std::wstring& name = {}) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED: {
      // A folder opened as a file is refused as access denied.
      const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(name.c_str());
      const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return folder ? EISDIR : EACCES;
    }
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return EIO;
  }
}

// True when a part of the name is longer than a file system holds (255
// characters, the same on Linux and NTFS).
bool part_too_long(std::wstring_view name) {
  constexpr std::size_t kLongestPart = 255;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of(L"\\/", start), name.size());
    if (end - start > kLongestPart) return true;
    start = end + 1;
  }
  return false;
}

// The name as the wide API is to get it. False, with errno set, when Windows
// would take it for something other than the file it spells (a device, a
// stream) or a part of it is longer than a file system holds.
bool system_name(const std::string& name, NameForm form, std::wstring& wide) {
  wide = form == NameForm::typed ? wide_from_cp866(name) : wide_from_utf8(name);
  if (part_too_long(wide)) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (!windows_can_hold(name)) {
    errno = EINVAL;
    return false;
  }
  wide = system_path(wide);
  return true;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the named file as a handle, or INVALID_HANDLE_VALUE with errno set.
// Only a file on a disk counts: a pipe or a device that slipped past the
// name check is closed again.
HANDLE open_handle(const std::string& path, NameForm form, DWORD access, DWORD disposition) {
  std::wstring wide;
  if (!system_name(path, form, wide)) return INVALID_HANDLE_VALUE;
  HANDLE handle = ::CreateFileW(wide.c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errno_of(::GetLastError(), wide);
    return INVALID_HANDLE_VALUE;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    errno = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

int descriptor_of(HANDLE handle, int flags) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The volume and the file's index on it: the identity a file keeps under
// every name and letter case it is reached by (st_ino is always 0 here).
bool file_identity(const std::string& path, NameForm form, BY_HANDLE_FILE_INFORMATION& information) {
  HANDLE handle = open_handle(path, form, 0, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  return known;
}

}  // namespace

PathKind path_kind(const std::string& path, NameForm form) {
  // A device or a stream is not the file the name spells; reading and
  // writing refuse such a name, so there is no file of that name to find.
  std::wstring wide;
  if (!system_name(path, form, wide)) return PathKind::missing;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::device;
  return PathKind::regular_file;
}

bool same_file(const std::string& first, const std::string& second, NameForm form) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!file_identity(first, form, a) || !file_identity(second, form, b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

int open_for_reading(const std::string& path, NameForm form) {
  // A folder is refused by CreateFileW itself (it needs a flag to open one).
  HANDLE handle = open_handle(path, form, GENERIC_READ, OPEN_EXISTING);
  return handle == INVALID_HANDLE_VALUE ? -1 : descriptor_of(handle, _O_RDONLY);
}

int open_for_writing(const std::string& path, NameForm form) {
  // CREATE_ALWAYS would refuse an existing hidden file; opening it and
  // cutting it to nothing empties any file that may be written.
  HANDLE handle = open_handle(path, form, GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (!::SetEndOfFile(handle)) {
    errno = errno_of(::GetLastError());
    ::CloseHandle(handle);
    return -1;
  }
  return descriptor_of(handle, _O_WRONLY);
}

int create_fresh_beside(const std::string& target, NameForm form, std::string& fresh) {
  std::wstring checked;
  if (!system_name(target, form, checked)) return -1;
  // A short name of its own, in the target's folder and form (the folder's
  // bytes, then ASCII), told apart from other programs' by the process and
  // from an earlier file left by a crash by the count.
  const std::size_t slash = target.find_last_of("\\/");
  const std::string stem = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".partial-" +
                           std::to_string(::GetCurrentProcessId()) + "-";
  for (unsigned attempt = 0;; ++attempt) {
    fresh = stem + std::to_string(attempt);
    std::wstring wide;
    if (!system_name(fresh, form, wide)) return -1;
    // Shared, so that it can be removed while open.
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      const int fd = descriptor_of(handle, _O_WRONLY);
      if (fd < 0) ::DeleteFileW(wide.c_str());
      return fd;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt == 100) {
      errno = errno_of(error);
      return -1;
    }
  }
}

int open_output(const std::string& path, std::string& fresh, std::string& target) {
  fresh.clear();
  target = path;
  std::wstring wide;
  if (!system_name(path, NameForm::typed, wide)) return -1;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A folder is refused as it always was.
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return open_for_writing(path, NameForm::typed);
  // Refused where writing the file itself would be (a read-only file, a
  // missing folder); a file made only to find that out is removed again.
  HANDLE probe = open_handle(path, NameForm::typed, GENERIC_WRITE, exists ? OPEN_EXISTING : CREATE_NEW);
  if (probe == INVALID_HANDLE_VALUE) return -1;
  ::CloseHandle(probe);
  if (!exists) ::DeleteFileW(wide.c_str());
  return create_fresh_beside(path, NameForm::typed, fresh);
}

bool put_in_place(const std::string& fresh, const std::string& target, NameForm form) {
  std::wstring from;
  std::wstring to;
  if (!system_name(fresh, form, from) || !system_name(target, form, to)) return false;
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  errno = errno_of(::GetLastError());
  return false;
}

void remove_file(const std::string& path, NameForm form) {
  std::wstring wide;
  if (system_name(path, form, wide)) ::DeleteFileW(wide.c_str());
}

long read_some(int fd, void* buffer, std::size_t size) {
  HANDLE handle = handle_of(fd);
  DWORD got = 0;
  const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (::ReadFile(handle, buffer, asked, &got, nullptr)) return static_cast<long>(got);
  // The writer of a pipe that has gone away is the end of what it wrote.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  errno = errno_of(error);
  return -1;
}

bool write_all(int fd, const void* bytes, std::size_t size) {
  HANDLE handle = handle_of(fd);
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    DWORD written = 0;
    const DWORD part = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    // A reader of a pipe that has gone away makes the write fail here
    // (ERROR_NO_DATA); Windows has no signal for it.
    if (!::WriteFile(handle, next, part, &written, nullptr) || written == 0) {
      errno = errno_of(::GetLastError());
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool flush_to_disk(int fd) {
  if (::FlushFileBuffers(handle_of(fd))) return true;
  errno = errno_of(::GetLastError());
  return false;
}

bool close_file(int fd) { return ::_close(fd) == 0; }

std::uint64_t reservation_ahead(std::uint64_t) { return 0; }

bool reserve_space(int, std::uint64_t, std::uint64_t) {
  // NTFS lays out a growing file well without being told; the writes
  // allocate as they go.
  return false;
}

bool truncate_file(int fd, std::uint64_t size) {
  HANDLE handle = handle_of(fd);
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle);
}

}  // namespace runtime::platform
