#pragma once
// The one error path of every program: what the program cannot handle (an
// output file that cannot be created, a read or write error, a typed number
// that cannot be read, the end of input where an answer is awaited, a real
// too large) discards the output being written, flushes standard output,
// writes one line in Russian to standard error and ends the program with
// status 1.
#include <string_view>

namespace runtime {

// Writes the CP866 message as one line to standard error and exits with 1.
[[noreturn]] void fatal_error(std::string_view cp866_message);

// The file's errors name the file as the user typed it and add the reason
// that errno holds at the call ("нет прав доступа", "нет места на диске", ...).
[[noreturn]] void fatal_cannot_create(std::string_view file_name);
[[noreturn]] void fatal_read_error(std::string_view file_name);
[[noreturn]] void fatal_write_error(std::string_view file_name);
[[noreturn]] void fatal_invalid_number();
// The end of input where a number, or a file's name, is awaited.
[[noreturn]] void fatal_end_of_input();
[[noreturn]] void fatal_end_of_input_at_name();
[[noreturn]] void fatal_real_too_large();
[[noreturn]] void fatal_console_write();

}  // namespace runtime
