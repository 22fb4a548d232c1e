/*
 * Adjusts the process environment and swaps the caller's argument vector for a longer one, leaving
 * the arguments alone when they already set the limit.
 */
#include "core_target.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzz_support {

void prepare_core_target(int* argc, char*** argv, std::size_t longest_input) {
  const char* set = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so the final 1 is needed to overwrite it.
  if ((set == nullptr || *set == '\0') && ::access("/dev/shm", W_OK | X_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);

  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return;
  }
  // The flags follow the program's name; libFuzzer reads them after this call.
  static std::string flag;
  // Both are static because *argv points into them after the return.
  static std::vector<char*> arguments;
  flag = "-max_len=" + std::to_string(longest_input);
  arguments.assign(*argv, *argv + *argc);
  arguments.insert(arguments.begin() + 1, flag.data());
  // Keeps argv null-terminated; argc does not count this entry.
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
}

}  // namespace fuzz_support
