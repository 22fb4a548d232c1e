#include "runtime/dos_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/fatal.h"

namespace runtime {

namespace {
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfText = 26;

// A name holding a NUL byte can name no file: the system would see only the
// part before it.
bool usable_path(const std::string& path) { return path.find('\0') == std::string::npos; }
}  // namespace

std::string text_file_path(std::string_view typed_name) {
  std::string path(typed_name);
  path += ".txt";
  return path;
}

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
  close();
  if (!usable_path(path)) return false;
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  position_ = filled_ = 0;
  physical_end_ = false;
  // A file that cannot be read at all counts as one that cannot be opened;
  // only a read error after the first successful read is fatal.
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    close();
    return false;
  }
  filled_ = static_cast<std::size_t>(got);
  physical_end_ = got == 0;
  return true;
}

void TextReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TextReader::refill() {
  if (physical_end_ || fd_ < 0) return false;
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_, sizeof buffer_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) fatal_read_error(path_);
  position_ = 0;
  filled_ = static_cast<std::size_t>(got);
  if (got == 0) physical_end_ = true;
  return got > 0;
}

int TextReader::peek_byte() {
  if (position_ < filled_) return buffer_[position_];
  if (!refill()) return -1;
  return buffer_[position_];
}

bool TextReader::at_end() {
  const int next = peek_byte();
  return next < 0 || next == kEndOfText;
}

bool TextReader::at_line_end() { return peek_byte() == kCarriageReturn; }

void TextReader::skip_line_end() {
  if (peek_byte() != kCarriageReturn) return;
  ++position_;
  if (peek_byte() == kLineFeed) ++position_;
}

unsigned char TextReader::next_char() {
  const int next = peek_byte();
  if (next < 0) return kEndOfText;
  ++position_;
  return static_cast<unsigned char>(next);
}

std::size_t TextReader::read_line_stretch(unsigned char* out, std::size_t capacity) {
  std::size_t count = 0;
  while (count < capacity) {
    if (position_ == filled_ && !refill()) break;
    // Copy straight out of the buffer up to the next line end or byte 26.
    const unsigned char* start = buffer_ + position_;
    const std::size_t available = std::min(filled_ - position_, capacity - count);
    // The stretch stops at a carriage return or at byte 26, whichever comes
    // first; memchr finds them many bytes at a time.
    std::size_t run = available;
    if (const void* line_end = std::memchr(start, kCarriageReturn, run)) {
      run = static_cast<std::size_t>(static_cast<const unsigned char*>(line_end) - start);
    }
    if (const void* text_end = std::memchr(start, kEndOfText, run)) {
      run = static_cast<std::size_t>(static_cast<const unsigned char*>(text_end) - start);
    }
    std::memcpy(out + count, start, run);
    count += run;
    position_ += run;
    if (run < available) break;  // stopped at a line end or at the end of the text
  }
  return count;
}

void TextReader::read_text_line(LineBuffer& line) {
  line.length = static_cast<int>(read_line_stretch(line.chars, LineBuffer::kCapacity));
  unsigned char skipped[256];
  while (read_line_stretch(skipped, sizeof skipped) > 0) {
  }
  skip_line_end();
}

TextWriter::~TextWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TextWriter::create(const std::string& path) {
  path_ = path;
  filled_ = 0;
  if (!usable_path(path)) fatal_cannot_create(path);
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fatal_cannot_create(path);
  fd_ = fd;
}

void TextWriter::flush() {
  std::size_t done = 0;
  while (done < filled_) {
    const ssize_t written = ::write(fd_, buffer_ + done, filled_ - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) fatal_write_error(path_);
    done += static_cast<std::size_t>(written);
  }
  filled_ = 0;
}

void TextWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (filled_ == sizeof buffer_) flush();
    const std::size_t part = std::min(bytes.size(), sizeof buffer_ - filled_);
    std::memcpy(buffer_ + filled_, bytes.data(), part);
    filled_ += part;
    bytes.remove_prefix(part);
  }
}

void TextWriter::write_char(char c) {
  if (filled_ == sizeof buffer_) flush();
  buffer_[filled_++] = c;
}

void TextWriter::end_line() { write("\r\n"); }

void TextWriter::close() {
  if (fd_ < 0) return;
  flush();
  const int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) fatal_write_error(path_);
}

}  // namespace runtime
