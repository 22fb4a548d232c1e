#include "window_coder.h"

#include "runtime/console.h"
#include "runtime/cp866.h"
#include "runtime/field_output.h"
#include "runtime/file_identity.h"

namespace window_coder {

namespace {

using runtime::to_cp866;

void close_files(WindowState& state) {
  state.input.close();
  state.output.commit();
  state.output_file.close();
}

void write_ratio(const WindowState& state) {
  // Printed from the unrounded value: the ratio is never stored as a real.
  const long double ratio = (static_cast<long double>(state.bits_written) / static_cast<long double>(state.chars_read)) / 8 * 100;
  runtime::console_write(to_cp866("Коэффициент сжатия адаптивным кодом Хаффмана="));
  runtime::console_write(runtime::real_field(ratio, 10, 2));
  runtime::console_write_line("%");
}

int wait_and_end() {
  runtime::wait_for_enter();
  runtime::console_flush();
  return 0;
}

}  // namespace

int run_window_coder() {
  static WindowState state;  // too large for the stack with its buffers

  runtime::console_write(to_cp866("Имя исходного файла="));
  state.source_name = runtime::read_name();
  runtime::console_write(to_cp866("Имя выходного файла="));
  state.target_name = runtime::read_name();
  runtime::console_write(to_cp866("длина окна="));
  const std::int64_t typed_length = runtime::read_whole_number();
  if (typed_length > kMaxWindowLength) {
    runtime::console_write_line(to_cp866("Длина окна не должна превышать 50"));
    return wait_and_end();
  }
  if (typed_length < 1) {
    runtime::console_write_line(to_cp866("Длина окна должна быть не меньше 1"));
    return wait_and_end();
  }
  state.window_length = static_cast<int>(typed_length);

  const std::string source_path = runtime::text_file_path(state.source_name);
  if (!state.input.open(source_path)) {
    runtime::console_write_line(to_cp866("Файл не найден"));
    return wait_and_end();
  }
  state.chars_read = 0;
  state.bits_written = 0;
  const std::string target_path = runtime::text_file_path(state.target_name);
  // Creating the output would empty the very file about to be read.
  if (runtime::same_existing_file(source_path, target_path)) {
    state.input.close();
    runtime::console_write_line(to_cp866("Выходной файл совпадает с исходным"));
    return wait_and_end();
  }
  state.output_file.create(target_path);
  state.words_on_line = 0;

  const FillOutcome fill = first_fill(state);
  if (fill != FillOutcome::full) {
    runtime::console_write_line(
        to_cp866("В файле меньше символов, чем в окне-выполнено оптимальное кодирование Хаффмана"));
  }
  if (fill == FillOutcome::no_characters) {
    runtime::console_write_line(to_cp866("Символов в файле нет"));
    close_files(state);
    return wait_and_end();
  }
  code_window_text(state);

  // The coded file is written out before the report: a write that fails (a
  // full disk) ends the program before the ratio and the closing line could
  // claim a coded file. The console shows nothing before the next read, so
  // the order is not seen otherwise.
  close_files(state);
  write_ratio(state);
  runtime::console_write_exit_prompt(to_cp866("Для выхода нажмите ENTER"));
  return wait_and_end();
}

}  // namespace window_coder
