// Fresh files on POSIX systems (Linux, and the browser build's in-memory
// file system).
#include "fresh_file-posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace runtime::platform {

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

int create_fresh_beside(const std::string& target, mode_t mode, std::string& fresh) {
  // A short name of its own, so that a target whose name is as long as the
  // system allows still gets one; the target's name is checked by the caller.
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

bool move_into_place(const std::string& fresh, const std::string& target) {
  return std::rename(fresh.c_str(), target.c_str()) == 0;
}

}  // namespace runtime::platform
