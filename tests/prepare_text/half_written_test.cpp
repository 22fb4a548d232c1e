// A write that fails part of the way (a disk that fills up) leaves nothing
// half-written: neither a partial target nor a changed old one, nor the
// fresh file the target was being written into. The limit on a file's size
// (RLIMIT_FSIZE) makes the write fail where a full disk would.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs prepare_text in `folder` with files limited to `limit` bytes.
Outcome run_with_file_limit(const std::string& folder, const std::vector<std::string>& arguments, rlim_t limit) {
  const std::string binary = test_support::program_path("prepare_text");
  std::vector<std::string> words = {binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  char locale[] = "LC_ALL=C";
  char* envp[] = {locale, nullptr};
  int errors[2];
  if (::pipe(errors) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    ::close(errors[1]);
    // Past the limit a write fails with EFBIG instead of the signal ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    if (::chdir(folder.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(126);
    ::execve(binary.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  ::close(errors[1]);
  Outcome outcome;
  char chunk[4096];
  for (ssize_t got; (got = ::read(errors[0], chunk, sizeof chunk)) > 0;) outcome.err.append(chunk, static_cast<std::size_t>(got));
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PrepareText, AWriteThatFailsPartWayLeavesTheOldStateAlone) {
  const std::string text(100000, 'x');
  for (const bool old_target : {false, true}) {
    SCOPED_TRACE(old_target ? "an old target, replaced with --force" : "no old target");
    const std::string folder = test_support::make_temp_folder();
    test_support::write_file(folder + "/big.txt", text);
    if (old_target) test_support::write_file(folder + "/big_866.txt", "old\r\n");
    const Outcome outcome = run_with_file_limit(folder, {"--force", "big.txt"}, 4096);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, runtime::to_cp866("Ошибка: не удаётся записать файл big_866.txt: файл слишком велик\n"));
    const std::vector<std::string> left = names_in(folder);
    const std::vector<std::string> expected =
        old_target ? std::vector<std::string>{"big.txt", "big_866.txt"} : std::vector<std::string>{"big.txt"};
    EXPECT_EQ(left, expected);
    if (old_target) {
      EXPECT_EQ(test_support::read_file(folder + "/big_866.txt"), "old\r\n");
    }
    test_support::remove_tree(folder);
  }
}

}  // namespace
