// Whole files on POSIX systems (Linux, and the browser build's in-memory
// file system).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fresh_file-posix.h"
#include "runtime/file_identity.h"
#include "runtime/whole_file.h"

namespace runtime {

namespace {

// Loops because write may take only part of the bytes. On false, errno holds the reason.
bool write_everything(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the caller to report.
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Opens without O_CREAT or O_TRUNC: the device must exist already, and no fresh file or rename is
// involved.
bool write_device(const std::string& path, std::string_view bytes, int& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const bool written = write_everything(fd, bytes);
  // Saved before close, which may change errno. It means something only when the write failed.
  error = errno;
  // A close error counts only if the write succeeded, so the first failure is the one reported.
  // EINTR is not taken as a failure.
  if (::close(fd) != 0 && written && errno != EINTR) {
    error = errno;
    return false;
  }
  return written;
}

}  // namespace

// stat follows symbolic links, so the kind is the target's. Any failure of stat, a dangling link
// included, counts as missing.
PathKind path_kind(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return PathKind::missing;
  if (S_ISREG(status.st_mode)) return PathKind::regular_file;
  if (S_ISDIR(status.st_mode)) return PathKind::folder;
  return PathKind::device;
}

bool same_existing_named_file(const std::string& first, const std::string& second) {
  // A name from the command line is the bytes the system gives, as a typed
  // name is.
  return same_existing_file(first, second);
}

// `bytes` is untouched if opening fails, but holds the part already read if a later read does.
bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    // A folder can be opened for reading, so it is refused here. If fstat itself failed, the
    // zeroed status is not a folder and errno is used.
    error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd);
    return false;
  }
  bytes.clear();
  // The size only saves reallocations; the loop reads until end of file, so a file that grows or
  // shrinks meanwhile is still handled.
  if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

// New content goes to a fresh file that is moved to `path` only once complete, so a failed write
// leaves the old file as it was. Devices are written directly.
bool write_whole_file(const std::string& path, std::string_view bytes, Overwrite overwrite, int& error) {
  switch (path_kind(path)) {
    case PathKind::folder: error = EISDIR; return false;
    case PathKind::device: return write_device(path, bytes, error);
    case PathKind::regular_file:
      if (overwrite == Overwrite::never) {
        error = EEXIST;
        return false;
      }
      break;
    case PathKind::missing: break;
  }
  std::string partial;
  const int fd = platform::create_fresh_beside(path, platform::new_file_mode(), partial);
  if (fd < 0) {
    error = errno;
    return false;
  }
  // The data is on the disk before the name is moved, so that a full disk
  // shows up here and not after the old file is gone.
  bool done = write_everything(fd, bytes) && ::fsync(fd) == 0;
  error = errno;
  if (::close(fd) != 0 && done && errno != EINTR) {
    done = false;
    error = errno;
  }
  if (done && !platform::move_into_place(partial, path)) {
    done = false;
    error = errno;
  }
  // The failed fresh file is removed; `error` was set before this, so unlink cannot disturb it.
  if (!done) ::unlink(partial.c_str());
  return done;
}

}  // namespace runtime
