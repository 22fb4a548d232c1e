/*
 * Starts the runtime first, then returns the coding runs' result as exit status.
 */
#include "dictionary_coder.h"
#include "runtime/program_start.h"

int main() {
  runtime::start_program();
  return dictionary_coder::run_dictionary_coder();
}
