// The file calls on Windows. A name is CP866 text inside the programs; it is
// opened through the wide-character API with the name converted by the
// system's code page 866, so that a typed "текст" opens the "текст.txt" that
// Explorer shows. Files are opened as handles and wrapped in C runtime
// descriptors in binary mode; reads and writes go to the handle directly, so
// no text-mode translation of line ends or byte 26 can touch the bytes.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform.h"
#include "fresh_file-win32.h"
#include "runtime/file_identity.h"
#include "long_path-win32.h"
#include "names-win32.h"
#include "text-win32.h"

namespace runtime::platform {

namespace {

// The errno value Linux gives for the same failure, so that the reasons the
// fatal reports print are the same on both.
int errno_of(DWORD error, const std::wstring& name) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED: {
      // A folder opened as a file is refused as access denied.
      const DWORD attributes = ::GetFileAttributesW(name.c_str());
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
bool part_too_long(std::string_view name) {
  constexpr std::size_t kLongestPart = 255;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    if (end - start > kLongestPart) return true;
    start = end + 1;
  }
  return false;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens the named file as a handle, or INVALID_HANDLE_VALUE with errno set.
// Only a file on a disk counts: a pipe or a device that slipped past the
// name check is closed again.
HANDLE open_handle(const std::string& path, DWORD access, DWORD disposition) {
  if (part_too_long(path)) {
    errno = ENAMETOOLONG;
    return INVALID_HANDLE_VALUE;
  }
  if (!windows_can_hold(path)) {
    errno = EINVAL;
    return INVALID_HANDLE_VALUE;
  }
  const std::wstring wide = system_path(wide_from_cp866(path));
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

}  // namespace

int open_for_reading(const std::string& path) {
  // A folder is refused by CreateFileW itself (it needs a flag to open one).
  HANDLE handle = open_handle(path, GENERIC_READ, OPEN_EXISTING);
  return handle == INVALID_HANDLE_VALUE ? -1 : descriptor_of(handle, _O_RDONLY);
}

int create_for_writing(const std::string& path) {
  // CREATE_ALWAYS would refuse an existing hidden file; opening it and
  // cutting it to nothing empties any file that may be written.
  HANDLE handle = open_handle(path, GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (!::SetEndOfFile(handle)) {
    errno = errno_of(::GetLastError(), {});
    ::CloseHandle(handle);
    return -1;
  }
  return descriptor_of(handle, _O_WRONLY);
}

int open_output(const std::string& path, std::string& fresh, std::string& target) {
  fresh.clear();
  target = path;
  if (part_too_long(path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (!windows_can_hold(path)) {
    errno = EINVAL;
    return -1;
  }
  const std::wstring wide = wide_from_cp866(path);
  const DWORD attributes = ::GetFileAttributesW(system_path(wide).c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // A folder is refused as it always was.
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return create_for_writing(path);
  // Refused where writing the file itself would be (a read-only file, a
  // missing folder); a file made only to find that out is removed again.
  HANDLE probe = open_handle(path, GENERIC_WRITE, exists ? OPEN_EXISTING : CREATE_NEW);
  if (probe == INVALID_HANDLE_VALUE) return -1;
  ::CloseHandle(probe);
  if (!exists) ::DeleteFileW(system_path(wide).c_str());
  std::wstring fresh_wide;
  HANDLE handle = create_fresh_beside(wide, fresh_wide);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errno_of(::GetLastError(), {});
    return -1;
  }
  // The fresh name is the target's folder, CP866 already, and ASCII.
  const int fd = descriptor_of(handle, _O_WRONLY);
  if (fd < 0) {
    ::DeleteFileW(system_path(fresh_wide).c_str());
    return -1;
  }
  fresh = cp866_from_wide(fresh_wide);
  return fd;
}

bool put_in_place(const std::string& fresh, const std::string& target) {
  if (move_into_place(wide_from_cp866(fresh), wide_from_cp866(target))) return true;
  errno = errno_of(::GetLastError(), {});
  return false;
}

void remove_file(const std::string& path) { ::DeleteFileW(system_path(wide_from_cp866(path)).c_str()); }

long read_some(int fd, void* buffer, std::size_t size) {
  HANDLE handle = handle_of(fd);
  DWORD got = 0;
  const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (::ReadFile(handle, buffer, asked, &got, nullptr)) return static_cast<long>(got);
  // The writer of a pipe that has gone away is the end of what it wrote.
  const DWORD error = ::GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  errno = errno_of(error, {});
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
      errno = errno_of(::GetLastError(), {});
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool close_file(int fd) { return ::_close(fd) == 0; }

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

namespace runtime {

namespace {

// The volume and the file's index on it: the identity a file keeps under
// every name and letter case it is reached by (st_ino is always 0 here).
bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
  HANDLE handle = platform::open_handle(path, 0, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
  ::CloseHandle(handle);
  return known;
}

}  // namespace

bool same_existing_file(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!file_identity(first, a) || !file_identity(second, b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool is_plain_file(const std::string& path) {
  // Only a file on a disk opens here (open_handle), and a folder does not
  // open without a flag of its own.
  HANDLE handle = platform::open_handle(path, 0, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

}  // namespace runtime
