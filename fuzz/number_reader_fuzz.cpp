// The whole-number reader on arbitrary typed bytes: every reply is read to the
// end of input without a crash or a hang, and a first reply that is a plain
// decimal number of up to 18 digits is read as strtoll reads it.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runtime/console.h"

namespace {

using Status = runtime::ConsoleInput::NumberStatus;

// The first word of the bytes, past blanks, tabs and line ends.
std::string first_word(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  std::size_t end = i;
  while (end < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[end]);
    if (c == ' ' || c < 32 || c == 127) break;
    ++end;
  }
  return bytes.substr(i, end - i);
}

bool plain_decimal(const std::string& word) {
  std::size_t digits_from = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  const std::size_t digits = word.size() - digits_from;
  if (digits == 0 || digits > 18) return false;
  for (std::size_t i = digits_from; i < word.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  runtime::ConsoleInput input = runtime::ConsoleInput::from_bytes(bytes);
  const std::string word = first_word(bytes);
  for (std::size_t replies = 0;; ++replies) {
    if (replies > size + 1) std::abort();  // every reply consumes at least one byte
    const runtime::ConsoleInput::NumberReply reply = input.read_number();
    if (replies == 0 && plain_decimal(word)) {
      if (reply.status != Status::ok || reply.value != std::strtoll(word.c_str(), nullptr, 10)) std::abort();
    }
    if (reply.status == Status::end_of_input) break;
  }
  return 0;
}
