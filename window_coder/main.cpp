/*
 * Starts the runtime before the coder, whose result becomes the exit status.
 */
#include "window_coder.h"
#include "runtime/program_start.h"

int main() {
  runtime::start_program();
  return window_coder::run_window_coder();
}
