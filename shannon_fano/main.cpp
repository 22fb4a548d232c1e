/*
 * Starts the runtime, then returns the dialogue's result as exit status.
 */
#include "shannon_fano.h"
#include "runtime/program_start.h"

int main() {
  runtime::start_program();
  return shannon_fano::run_shannon_fano();
}
