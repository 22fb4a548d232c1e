// Whole files, on the platform's file calls (platform.h) with the names in
// the command line's form.
#include "runtime/whole_file.h"

#include <cerrno>

#include "platform.h"

namespace runtime {

namespace {

constexpr platform::NameForm kForm = platform::NameForm::argument;

// Writes the bytes and closes the file; the first failure's errno goes to
// `error`. An output that replaces a file has its bytes on the disk before
// the name is moved, so that a full disk shows up here and not after the old
// file is gone.
bool write_and_close(int fd, std::string_view bytes, bool to_disk, int& error) {
  bool done = platform::write_all(fd, bytes.data(), bytes.size()) && (!to_disk || platform::flush_to_disk(fd));
  if (!done) error = errno;
  if (!platform::close_file(fd) && done) {
    done = false;
    error = errno;
  }
  return done;
}

}  // namespace

PathKind path_kind(const std::string& path) { return platform::path_kind(path, kForm); }

bool same_existing_named_file(const std::string& first, const std::string& second) {
  return platform::same_file(first, second, kForm);
}

bool read_whole_file(const std::string& path, std::string& bytes, int& error) {
  const int fd = platform::open_for_reading(path, kForm);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    const long got = platform::read_some(fd, buffer, sizeof buffer);
    if (got < 0) {
      error = errno;
      platform::close_file(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  platform::close_file(fd);
  return true;
}

bool write_whole_file(const std::string& path, std::string_view bytes, Overwrite overwrite, int& error) {
  switch (path_kind(path)) {
    case PathKind::folder: error = EISDIR; return false;
    case PathKind::device: {
      // Nothing there to keep: the bytes go to the device itself.
      const int fd = platform::open_for_writing(path, kForm);
      if (fd < 0) {
        error = errno;
        return false;
      }
      return write_and_close(fd, bytes, false, error);
    }
    case PathKind::regular_file:
      if (overwrite == Overwrite::never) {
        error = EEXIST;
        return false;
      }
      break;
    case PathKind::missing: break;
  }
  std::string fresh;
  const int fd = platform::create_fresh_beside(path, kForm, fresh);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool done = write_and_close(fd, bytes, true, error);
  if (done && !platform::put_in_place(fresh, path, kForm)) {
    done = false;
    error = errno;
  }
  if (!done) platform::remove_file(fresh, kForm);
  return done;
}

}  // namespace runtime
