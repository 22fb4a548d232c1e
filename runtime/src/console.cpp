#include "runtime/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "runtime/fatal.h"

namespace runtime {

namespace {

std::string& output_buffer() {
  static std::string buffer;
  return buffer;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void flush_at_exit() { console_flush(); }

void prepare_output() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  // A reader that went away makes the write fail (and the program report it)
  // instead of killing the program with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::atexit(flush_at_exit);
}

}  // namespace

bool terminal_wants_utf8(int fd) {
  if (!::isatty(fd)) return false;
  static const bool utf8_locale = [] {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }();
  return utf8_locale;
}

std::string cp866_to_utf8(std::string_view cp866) {
  static iconv_t converter = iconv_open("UTF-8", "CP866");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(cp866);
  std::string out(cp866.size() * 3, '\0');
  char* in_pointer = const_cast<char*>(cp866.data());
  std::size_t in_left = cp866.size();
  char* out_pointer = out.data();
  std::size_t out_left = out.size();
  // CP866 is stateless and every byte has a character, so one call converts
  // the whole text; a byte iconv still refuses is passed on as it is.
  while (in_left > 0) {
    if (iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) == static_cast<std::size_t>(-1)) {
      if (out_left == 0) break;
      *out_pointer++ = *in_pointer++;
      --in_left;
      --out_left;
    }
  }
  out.resize(out.size() - out_left);
  return out;
}

void console_write(std::string_view cp866) {
  prepare_output();
  std::string& buffer = output_buffer();
  buffer += cp866;
  if (buffer.size() >= (1 << 16)) console_flush();
}

void console_write_line(std::string_view cp866) {
  console_write(cp866);
  console_write("\n");
}

void console_flush() {
  std::string& buffer = output_buffer();
  if (buffer.empty()) return;
  std::string pending;
  pending.swap(buffer);
  const bool ok = terminal_wants_utf8(STDOUT_FILENO) ? write_all(STDOUT_FILENO, cp866_to_utf8(pending))
                                                     : write_all(STDOUT_FILENO, pending);
  if (!ok) fatal_console_write();
}

ConsoleInput ConsoleInput::from_bytes(std::string bytes) {
  ConsoleInput input(-1);
  input.buffer_ = std::move(bytes);
  return input;
}

int ConsoleInput::peek() {
  if (position_ < buffer_.size()) return static_cast<unsigned char>(buffer_[position_]);
  if (at_end_ || fd_ < 0) {
    at_end_ = true;
    return -1;
  }
  buffer_.resize(1 << 12);
  position_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // the end of input, or an input that cannot be read any further
      buffer_.clear();
      at_end_ = true;
      return -1;
    }
    buffer_.resize(static_cast<std::size_t>(got));
    return static_cast<unsigned char>(buffer_[0]);
  }
}

int ConsoleInput::get() {
  const int c = peek();
  if (c >= 0) ++position_;
  return c;
}

bool ConsoleInput::read_line(std::string& line) {
  line.clear();
  if (peek() < 0) return false;
  // Up to kMaxLine + 1 raw characters are kept, so that a carriage return
  // right before the line feed can still be told from a kept character.
  int last = -1;
  std::size_t raw_length = 0;
  for (int c = get(); c >= 0 && c != '\n'; c = get()) {
    if (raw_length <= kMaxLine) line += static_cast<char>(c);
    ++raw_length;
    last = c;
  }
  if (last == '\r' && raw_length <= kMaxLine + 1) line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return true;
}

namespace {

bool is_control(int c) { return c < 32 || c == 127; }

int hex_value(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses the grammar of a typed whole number; false when the text is not one.
bool parse_number(const std::string& text, std::int64_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = base == 16 ? hex_value(static_cast<unsigned char>(text[i]))
                                 : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    if (magnitude < kLimit) magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > kLimit) magnitude = kLimit;  // saturates; the digits are still checked
  }
  if (negative) {
    value = magnitude == kLimit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  } else {
    value = magnitude >= kLimit ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
  }
  return true;
}

}  // namespace

ConsoleInput::NumberReply ConsoleInput::read_number() {
  int c = peek();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    get();
    c = peek();
  }
  if (c < 0) return {NumberStatus::end_of_input, 0};
  std::string token;
  while (c >= 0 && c != ' ' && !is_control(c)) {
    token += static_cast<char>(get());
    c = peek();
  }
  for (int rest = get(); rest >= 0 && rest != '\n'; rest = get()) {
  }
  std::int64_t value = 0;
  if (token.empty() || !parse_number(token, value)) return {NumberStatus::invalid, 0};
  return {NumberStatus::ok, value};
}

ConsoleInput& console_input() {
  static ConsoleInput input(STDIN_FILENO);
  return input;
}

std::string read_name() {
  console_flush();
  std::string line;
  console_input().read_line(line);
  return line;
}

std::int64_t read_whole_number() {
  console_flush();
  const ConsoleInput::NumberReply reply = console_input().read_number();
  if (reply.status == ConsoleInput::NumberStatus::end_of_input) fatal_end_of_input();
  if (reply.status == ConsoleInput::NumberStatus::invalid) fatal_invalid_number();
  return reply.value;
}

void wait_for_enter() {
  console_flush();
  std::string line;
  console_input().read_line(line);
}

}  // namespace runtime
