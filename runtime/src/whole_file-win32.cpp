// Whole files on Windows. The names are UTF-8 (command_line.h) and reach the
// system through the wide API, so that any name the command line can carry
// opens; the system's error codes are turned into errno values.
#include <windows.h>

#include <cerrno>
#include <string>

#include "fresh_file-win32.h"
#include "runtime/whole_file.h"
#include "long_path-win32.h"
#include "names-win32.h"
#include "text-win32.h"

namespace runtime {

namespace {

int errno_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
  }
}

bool write_everything(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

std::wstring wide(const std::string& utf8) { return platform::system_path(platform::wide_from_utf8(utf8)); }

bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& information) {
  const HANDLE file = ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(file, &information) != 0;
  ::CloseHandle(file);
  return known;
}

}  // namespace

PathKind path_kind(const std::string& path) {
  // A device or a stream is not the file the name spells; reading and
  // writing refuse such a name, so there is no file of that name to find.
  if (!platform::windows_can_hold(path)) return PathKind::missing;
  const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::device;
  return PathKind::regular_file;
}

bool same_existing_named_file(const std::string& first, const std::string& second) {
  // The volume and the file's index: the identity a file keeps under every
  // name and letter case it is reached by.
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (!file_identity(first, a) || !file_identity(second, b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
  if (!platform::windows_can_hold(path)) {
    error = EINVAL;  // it would open a device or a stream, not the file named
    return false;
  }
  if (path_kind(path) == PathKind::folder) {
    error = EISDIR;
    return false;
  }
  const HANDLE file = ::CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = errno_of(::GetLastError());
    return false;
  }
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = errno_of(::GetLastError());
      ::CloseHandle(file);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  ::CloseHandle(file);
  return true;
}

bool write_whole_file(const std::string& path, std::string_view bytes, Overwrite overwrite, int& error) {
  if (!platform::windows_can_hold(path)) {
    error = EINVAL;  // it would write to a device or into a stream of another file
    return false;
  }
  const PathKind kind = path_kind(path);
  if (kind == PathKind::folder) {
    error = EISDIR;
    return false;
  }
  if (kind == PathKind::regular_file && overwrite == Overwrite::never) {
    error = EEXIST;
    return false;
  }
  std::wstring partial;
  const HANDLE file = kind == PathKind::device
                          ? ::CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                          : platform::create_fresh_beside(wide(path), partial);
  if (file == INVALID_HANDLE_VALUE) {
    error = errno_of(::GetLastError());
    return false;
  }
  // The data is on the disk before the name is moved, so that a full disk
  // shows up here and not after the old file is gone.
  bool done = write_everything(file, bytes) && (kind == PathKind::device || ::FlushFileBuffers(file));
  if (!done) error = errno_of(::GetLastError());
  ::CloseHandle(file);
  if (kind == PathKind::device) return done;
  if (done && !platform::move_into_place(partial, wide(path))) {
    done = false;
    error = errno_of(::GetLastError());
  }
  if (!done) ::DeleteFileW(partial.c_str());
  return done;
}

}  // namespace runtime
