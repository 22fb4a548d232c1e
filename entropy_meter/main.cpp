/*
 * Starts the runtime, then the meter, whose exit status is 0 even when the text is not found.
 */
#include "measure_entropy.h"
#include "runtime/program_start.h"

int main() {
  runtime::start_program();
  return entropy_meter::run_entropy_meter();
}
