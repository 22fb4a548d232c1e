// The file calls on POSIX systems: Linux, and the browser build, whose
// Emscripten library offers the same calls over its in-memory file system.
// A name is its bytes in either form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace runtime::platform {

namespace {

int open_retried(const std::string& path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The mode a newly created file gets, as the user's umask allows.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int fresh_beside(const std::string& target, mode_t mode, std::string& fresh) {
  // A short name of its own, so that a target whose name is as long as the
  // system allows still gets one; a target's name the system refuses is
  // found when the fresh file takes it, or before (open_output).
  const std::size_t slash = target.rfind('/');
  fresh = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + ".partial-XXXXXX";
  const int fd = ::mkstemp(fresh.data());
  if (fd < 0) return -1;
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(fresh.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

PathKind path_kind(const std::string& path, NameForm) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return PathKind::missing;
  if (S_ISREG(status.st_mode)) return PathKind::regular_file;
  if (S_ISDIR(status.st_mode)) return PathKind::folder;
  return PathKind::device;
}

bool same_file(const std::string& first, const std::string& second, NameForm) {
  struct stat a {};
  struct stat b {};
  if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int open_for_reading(const std::string& path, NameForm) {
  const int fd = open_retried(path, O_RDONLY);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int open_for_writing(const std::string& path, NameForm) { return open_retried(path, O_WRONLY | O_CREAT | O_TRUNC, 0666); }

int create_fresh_beside(const std::string& target, NameForm, std::string& fresh) {
  return fresh_beside(target, new_file_mode(), fresh);
}

int open_output(const std::string& path, std::string& fresh, std::string& target) {
  fresh.clear();
  target = path;
  struct stat link {};
  const bool named = ::lstat(path.c_str(), &link) == 0;
  struct stat status {};
  const bool plain = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  // A device, a pipe, a folder or a dangling link is opened as it is, and
  // refused as it always was.
  if (named && !plain) return open_for_writing(path, NameForm::typed);
  mode_t mode = new_file_mode();
  if (plain) {
    // Refused where emptying it would be (a read-only file); the new content
    // keeps the file's mode.
    const int probe = open_retried(path, O_WRONLY);
    if (probe < 0) return -1;
    ::close(probe);
    mode = status.st_mode & 0777;
    if (S_ISLNK(link.st_mode)) {
      char* reached = ::realpath(path.c_str(), nullptr);
      if (reached == nullptr) return -1;
      target = reached;
      std::free(reached);
    }
  } else {
    // Refused where creating it would be (a missing folder, a name too long
    // or one the system cannot hold); nothing is left of the try.
    const int probe = open_retried(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (probe < 0) return -1;
    ::close(probe);
    ::unlink(path.c_str());
  }
  const int fd = fresh_beside(target, mode, fresh);
  if (fd >= 0 || !plain || (errno != EACCES && errno != EPERM)) return fd;
  // A folder that takes no new file while the file itself may be written (a
  // folder of someone else's): the file is written in place, the one way left.
  fresh.clear();
  target = path;
  return open_for_writing(path, NameForm::typed);
}

bool put_in_place(const std::string& fresh, const std::string& target, NameForm) {
  return std::rename(fresh.c_str(), target.c_str()) == 0;
}

void remove_file(const std::string& path, NameForm) { ::unlink(path.c_str()); }

long read_some(int fd, void* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    return static_cast<long>(got);
  }
}

bool write_all(int fd, const void* bytes, std::size_t size) {
  const char* next = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(fd, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // nothing taken and no error: no room
    if (written <= 0) return false;
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool flush_to_disk(int fd) { return ::fsync(fd) == 0; }

bool close_file(int fd) { return ::close(fd) == 0 || errno == EINTR; }

#if defined(__EMSCRIPTEN__)
// The in-memory file system keeps a file in one array, grown as the writes
// need it. Space reserved past the end would be copied once more when the
// file is cut to its size at the close, so a file is reserved only when its
// length is known (TextWriter::expect_size).
std::uint64_t reservation_ahead(std::uint64_t) { return 0; }

bool reserve_space(int fd, std::uint64_t from, std::uint64_t size) {
  // Here the reservation makes the file longer at once, in one array.
  return ::posix_fallocate(fd, static_cast<off_t>(from), static_cast<off_t>(size)) == 0;
}
#else
// Once a file has passed 8 MiB, ext4 allocates its blocks 8 MiB at a time
// instead of a page at a time, which takes a third off writing a large file.
std::uint64_t reservation_ahead(std::uint64_t written) { return written >= (8u << 20) ? 8u << 20 : 0; }

bool reserve_space([[maybe_unused]] int fd, [[maybe_unused]] std::uint64_t from,
                   [[maybe_unused]] std::uint64_t size) {
#if defined(__linux__) && defined(FALLOC_FL_KEEP_SIZE)
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from), static_cast<off_t>(size)) == 0;
#else
  // Without a reservation that keeps the size, the writes allocate as they go.
  return false;
#endif
}
#endif

bool truncate_file(int fd, std::uint64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)) == 0; }

}  // namespace runtime::platform
