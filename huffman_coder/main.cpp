/*
 * Calls start_program before the dialogue, whose result becomes the exit status.
 */
#include "huffman_coder.h"
#include "runtime/program_start.h"

int main() {
  runtime::start_program();
  return huffman_coder::run_huffman_coder();
}
