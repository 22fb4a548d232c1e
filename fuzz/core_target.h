#pragma once
// What every in-process target does before its first run (from its
// LLVMFuzzerInitialize, which libFuzzer calls before it reads its flags).
#include <cstddef>

namespace fuzz_support {

// The tests' temporary folders go to /dev/shm where the system has it (unless
// TMPDIR is set already): the targets write a few small files for every run,
// which on a disk's file system takes longer than the coding itself. Unless
// the command line gives -max_len, inputs are held to `longest_input` bytes:
// the plain forms take time in proportion to the text, and a short text
// reaches the coder's states as well as a long one.
void prepare_core_target(int* argc, char*** argv, std::size_t longest_input);

}  // namespace fuzz_support
