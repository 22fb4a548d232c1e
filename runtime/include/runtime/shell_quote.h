#pragma once
// A word of a command that the user is told to type, quoted for the shell of
// the platform: POSIX sh on Linux and in the browser page, cmd.exe on
// Windows. A name with a blank then still comes through as one word.
#include <string>
#include <string_view>

namespace runtime {

// `word` as it is to be typed: unchanged when the shell takes it as it is,
// else quoted. The bytes of `word` are kept (UTF-8 or CP866 alike).
std::string shell_quoted(std::string_view word);

}  // namespace runtime
