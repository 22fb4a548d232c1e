#include "runtime/console.h"

#include <cstdlib>
#include <limits>

#include "platform.h"
#include "runtime/cp866.h"
#include "runtime/fatal.h"
#include "runtime/utf8.h"

namespace runtime {

namespace {

std::string& output_buffer() {
  static std::string buffer;
  return buffer;
}

// The run's own wait for Enter, when it was the last thing the run did,
// makes the window's closing wait needless.
bool waited_last = false;

// Whether the run has told the user to press Enter before its final wait:
// a run that stops early waits without saying so.
bool exit_prompt_shown = false;

constexpr const char* kCloseWindowPrompt = "Нажмите Enter, чтобы закрыть окно";

void finish_at_exit() {
  console_flush();
  hold_own_window();
}

void prepare_output() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  platform::prepare_console();
  // The buffer is made before the handler is registered, so that it is
  // destroyed after the handler has written it out.
  output_buffer();
  std::atexit(finish_at_exit);
}

}  // namespace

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
  prepare_output();
  std::string& buffer = output_buffer();
  if (buffer.empty()) return;
  std::string pending;
  pending.swap(buffer);
  if (!platform::write_console(platform::kStandardOutput, pending)) fatal_console_write();
}

void console_write_unicode(std::string_view utf8) {
  prepare_output();
  if (utf8.empty() || !platform::shows_unicode(platform::kStandardOutput)) return;
  console_flush();
  if (!platform::write_unicode(platform::kStandardOutput, utf8)) fatal_console_write();
}

std::string typed_name_for(Stream stream, std::string_view typed) {
  const int fd = stream == Stream::output ? platform::kStandardOutput : platform::kStandardError;
  if (!platform::typed_text_arrives_as_utf8(fd)) return std::string(typed);
  std::string cp866;
  for (std::size_t at = 0; at < typed.size();) {
    // A character CP866 lacks, or a byte that is not UTF-8 at all, is "?".
    char32_t point = 0;
    const std::size_t length = utf8_character(typed, at, point);
    const int byte = length > 0 ? cp866_byte(point) : -1;
    cp866 += byte < 0 ? '?' : static_cast<char>(byte);
    at += length > 0 ? length : 1;
    while (length == 0 && at < typed.size() && (static_cast<unsigned char>(typed[at]) & 0xC0) == 0x80) ++at;
  }
  return cp866;
}

bool console_write_error(std::string_view cp866) {
  prepare_output();
  return platform::write_console(platform::kStandardError, cp866);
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
  const long got = platform::read_console(fd_, buffer_.data(), buffer_.size());
  if (got <= 0) {  // the end of input, or an input that cannot be read any further
    buffer_.clear();
    at_end_ = true;
    return -1;
  }
  buffer_.resize(static_cast<std::size_t>(got));
  return static_cast<unsigned char>(buffer_[0]);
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
  prepare_output();
  static ConsoleInput input(platform::kStandardInput);
  return input;
}

std::string read_name() {
  console_flush();
  std::string line;
  if (!console_input().read_line(line)) fatal_end_of_input_at_name();
  return line;
}

std::int64_t read_whole_number() {
  console_flush();
  const ConsoleInput::NumberReply reply = console_input().read_number();
  if (reply.status == ConsoleInput::NumberStatus::end_of_input) fatal_end_of_input();
  if (reply.status == ConsoleInput::NumberStatus::invalid) fatal_invalid_number();
  return reply.value;
}

void console_write_exit_prompt(std::string_view cp866) {
  console_write_line(cp866);
  exit_prompt_shown = true;
}

void wait_for_enter() {
  // On a window of its own the user is told what the wait is for, even
  // where the run stopped early without a prompt of its own.
  if (!exit_prompt_shown && platform::console_of_its_own()) console_write_line(to_cp866(kCloseWindowPrompt));
  console_flush();
  std::string line;
  console_input().read_line(line);
  waited_last = true;
}

bool console_of_its_own() { return platform::console_of_its_own(); }

void hold_own_window() {
  if (waited_last || !platform::console_of_its_own()) return;
  waited_last = true;  // once, even when a fatal report follows the exit's flush
  platform::hold_window(to_cp866(kCloseWindowPrompt));
}

}  // namespace runtime
