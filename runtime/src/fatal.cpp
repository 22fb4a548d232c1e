#include "runtime/fatal.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform.h"
#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/dos_text.h"
#include "runtime/error_reason.h"

namespace runtime {

namespace {

// The name is shown as typed, and the reason follows it on the same line
// when the system gave one.
[[noreturn]] void fatal_about_file(std::string_view utf8_text, std::string_view file_name, int error,
                                   FileAction action) {
  std::string message = to_cp866(utf8_text);
  // An empty name is said as none: "не удаётся создать файл: недопустимое имя".
  if (file_name.empty()) message.pop_back();
  message += typed_name_for(Stream::error, file_name);
  const std::string reason = error_reason(error, action);
  if (!reason.empty()) message += ": " + reason;
  fatal_error(message);
}

bool reporting = false;

}  // namespace

void fatal_error(std::string_view cp866_message) {
  // An output being written is left unwritten: the folder keeps what it held.
  discard_open_writers();
  if (!reporting) {
    reporting = true;  // a failing flush must not report a second time
    console_flush();
  }
  std::string line(cp866_message);
  line += '\n';
  // A report that cannot be written has nowhere left to go; the status still says it.
  platform::write_console(platform::kStandardError, line);
  hold_own_window();
  std::_Exit(1);
}

void fatal_cannot_create(std::string_view file_name) {
  fatal_about_file("Ошибка: не удаётся создать файл ", file_name, errno, FileAction::writing);
}
void fatal_read_error(std::string_view file_name) {
  fatal_about_file("Ошибка чтения файла ", file_name, errno, FileAction::reading);
}
void fatal_write_error(std::string_view file_name) {
  fatal_about_file("Ошибка записи в файл ", file_name, errno, FileAction::writing);
}
void fatal_invalid_number() { fatal_error(to_cp866("Ошибка: введено не целое число")); }
void fatal_end_of_input() {
  fatal_error(to_cp866("Ошибка: ввод закончился, а число не введено"));
}
void fatal_end_of_input_at_name() {
  fatal_error(to_cp866("Ошибка: ввод закончился, а имя файла не введено"));
}
void fatal_real_too_large() {
  fatal_error(to_cp866("Ошибка: вещественное число слишком велико"));
}
void fatal_console_write() {
  reporting = true;
  fatal_error(to_cp866("Ошибка вывода на консоль"));
}

}  // namespace runtime
