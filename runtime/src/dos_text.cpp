#include "runtime/dos_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "byte_search.h"
#include "platform.h"
#include "runtime/fatal.h"

namespace runtime {

namespace {
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfText = 26;

// An empty name names no file, and neither does one holding a NUL byte: the
// system would see only the part before it.
bool usable_path(const std::string& path) {
  if (!path.empty() && path.find('\0') == std::string::npos) return true;
  errno = EINVAL;
  return false;
}

// The writers whose fresh file has not yet taken its name. A program has one
// open at a time; the slots are plain pointers, which no exit destroys.
constexpr int kWriterSlots = 4;
TextWriter* open_writers[kWriterSlots] = {};

void note_open_writer(TextWriter* writer) {
  for (TextWriter*& slot : open_writers) {
    if (slot == nullptr) {
      slot = writer;
      return;
    }
  }
}

void forget_open_writer(TextWriter* writer) {
  for (TextWriter*& slot : open_writers) {
    if (slot == writer) slot = nullptr;
  }
}
}  // namespace

void discard_open_writers() {
  for (TextWriter* writer : open_writers) {
    if (writer != nullptr) writer->discard();
  }
}

std::string text_file_path(std::string_view typed_name) {
  if (typed_name.empty()) return {};
  std::string path(typed_name);
  path += ".txt";
  return path;
}

TextReader::~TextReader() { close(); }

bool TextReader::open(const std::string& path) {
  close();
  if (!usable_path(path)) return false;
  const int fd = platform::open_for_reading(path, platform::NameForm::typed);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = path;
  position_ = filled_ = 0;
  text_ended_ = ended_at_mark_ = false;
  // A file that cannot be read at all counts as one that cannot be opened;
  // only a read error after the first successful read is fatal.
  if (read_more() < 0) {
    close();
    return false;
  }
  return true;
}

void TextReader::close() {
  if (fd_ >= 0) platform::close_file(fd_);
  fd_ = -1;
}

long TextReader::read_more() {
  const long got = platform::read_some(fd_, buffer_ + filled_, sizeof buffer_ - filled_);
  if (got <= 0) {
    if (got == 0) text_ended_ = true;
    return got;
  }
  const std::size_t start = filled_;
  filled_ += static_cast<std::size_t>(got);
  if (const unsigned char* mark = find_byte(buffer_ + start, kEndOfText, filled_ - start)) {
    filled_ = static_cast<std::size_t>(mark - buffer_);
    text_ended_ = ended_at_mark_ = true;
  }
  return got;
}

bool TextReader::refill() {
  if (text_ended_ || fd_ < 0) return false;
  std::memmove(buffer_, buffer_ + position_, filled_ - position_);
  filled_ -= position_;
  position_ = 0;
  const std::size_t before = filled_;
  if (read_more() < 0) fatal_read_error(path_);
  return filled_ > before;
}

int TextReader::peek_byte() {
  if (position_ < filled_) return buffer_[position_];
  if (!refill()) return -1;
  return buffer_[position_];
}

bool TextReader::at_end() { return peek_byte() < 0; }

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
    // Copy straight out of the buffer up to the next line end; the buffer
    // never holds the text's byte 26 or anything after it.
    const unsigned char* start = buffer_ + position_;
    const std::size_t available = std::min(filled_ - position_, capacity - count);
    std::size_t run = available;
    if (const unsigned char* line_end = find_byte(start, kCarriageReturn, run)) {
      run = static_cast<std::size_t>(line_end - start);
    }
    std::memcpy(out + count, start, run);
    count += run;
    position_ += run;
    if (run < available) break;  // stopped at a line end
  }
  return count;
}

void TextReader::skip_rest_of_line() {
  while (position_ < filled_ || refill()) {
    const unsigned char* start = buffer_ + position_;
    if (const unsigned char* line_end = find_byte(start, kCarriageReturn, filled_ - position_)) {
      position_ += static_cast<std::size_t>(line_end - start);
      return;
    }
    position_ = filled_;
  }
}

std::span<const unsigned char> TextReader::read_line_view() {
  constexpr std::size_t kKept = LineBuffer::kCapacity;
  // With kKept + 1 bytes at hand, a line end within the kept characters lies
  // in the buffer together with the line feed that may follow it, so that
  // skipping the line end never refills the buffer under the view.
  while (filled_ - position_ < kKept + 1 && refill()) {
  }
  const unsigned char* start = buffer_ + position_;
  const std::size_t available = std::min(filled_ - position_, kKept);
  if (const unsigned char* line_end = find_byte(start, kCarriageReturn, available)) {
    const auto length = static_cast<std::size_t>(line_end - start);
    position_ += length;
    skip_line_end();
    return {start, length};
  }
  position_ += available;
  if (available < kKept) return {start, available};  // the text ends within the line
  // A longer line: its kept part is copied before the rest is read past.
  std::memcpy(long_line_.chars, start, kKept);
  skip_rest_of_line();
  skip_line_end();
  return {long_line_.chars, kKept};
}

std::span<const unsigned char> TextReader::read_buffered_text() {
  if (position_ == filled_ && !refill()) return {};
  const unsigned char* start = buffer_ + position_;
  const std::size_t size = filled_ - position_;
  position_ = filled_;
  return {start, size};
}

void TextReader::read_text_line(LineBuffer& line) {
  const std::span<const unsigned char> view = read_line_view();
  std::memcpy(line.chars, view.data(), view.size());
  line.length = static_cast<int>(view.size());
}

TextWriter::~TextWriter() { discard(); }

void TextWriter::create(const std::string& path) {
  path_ = path;
  filled_ = 0;
  if (!usable_path(path)) fatal_cannot_create(path);
  const int fd = platform::open_output(path, fresh_, target_);
  if (fd < 0) fatal_cannot_create(path);
  fd_ = fd;
  written_ = reserved_ = 0;
  if (!fresh_.empty()) note_open_writer(this);
}

void TextWriter::discard() {
  if (fd_ >= 0) platform::close_file(fd_);
  fd_ = -1;
  if (!fresh_.empty()) platform::remove_file(fresh_, platform::NameForm::typed);
  fresh_.clear();
  forget_open_writer(this);
}

void TextWriter::reserve_blocks(std::uint64_t end) {
  const std::uint64_t ahead = platform::reservation_ahead(written_);
  if (ahead == 0) return;
  const std::uint64_t from = std::max(reserved_, written_);
  const std::uint64_t to = std::max(end, from + ahead);
  // A file system that cannot reserve, or a disk too full for a whole step,
  // only leaves the writes to allocate as they go.
  if (platform::reserve_space(fd_, from, to - from)) reserved_ = to;
}

void TextWriter::expect_size(std::uint64_t size) {
  const std::uint64_t from = std::max(reserved_, written_);
  if (fd_ < 0 || size <= from) return;
  if (platform::reserve_space(fd_, from, size - from)) reserved_ = size;
}

void TextWriter::write_out(std::size_t size) {
  if (written_ + size > reserved_) reserve_blocks(written_ + size);
  if (!platform::write_all(fd_, buffer_, size)) fatal_write_error(path_);
  written_ += size;
  std::memmove(buffer_, buffer_ + size, filled_ - size);
  filled_ -= size;
}

// Every write goes through the room, so that the file is written out in
// whole pages whichever way its bytes came.
void TextWriter::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t part = std::min(bytes.size(), kRoom);
    std::memcpy(reserve(), bytes.data(), part);
    commit(part);
    bytes.remove_prefix(part);
  }
}

void TextWriter::write_char(char c) {
  *reserve() = c;
  commit(1);
}

char* TextWriter::reserve() {
  // Writing out every whole page once kWriteOut is buffered leaves more
  // than kRoom of room, and less than a page to move.
  if (filled_ >= kWriteOut) write_out(filled_ - filled_ % kPage);
  return buffer_ + filled_;
}

void TextWriter::end_line() { write("\r\n"); }

void TextWriter::close() {
  if (fd_ < 0) return;
  flush();
  // Cutting the file at its own size gives back the blocks reserved past it.
  if (reserved_ > written_ && !platform::truncate_file(fd_, written_)) fatal_write_error(path_);
  const bool closed = platform::close_file(fd_);
  fd_ = -1;
  if (!closed) fatal_write_error(path_);
  // Only a file written whole takes the name.
  if (!fresh_.empty() && !platform::put_in_place(fresh_, target_, platform::NameForm::typed)) fatal_write_error(path_);
  fresh_.clear();
  forget_open_writer(this);
}

}  // namespace runtime
