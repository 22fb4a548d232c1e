// Standard output that cannot be written: a full disk, and a reader that has
// gone away. The first prompt goes out when the program first reads, so every
// program fails there: one line on standard error, exit status 1, nothing
// created, and the input left as it was.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/file_bytes.h"
#include "support/program_run.h"

namespace {

using test_support::read_file;
using test_support::write_file;

enum class Sink { full_disk, closed_pipe };

struct Row {
  const char* program;
  std::string answers;
};

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) names.insert(entry->d_name);
    ::closedir(dir);
  }
  names.erase(".");
  names.erase("..");
  return names;
}

struct Outcome {
  int exit_status = -1;
  std::string err;
};

// Runs the program in `folder` with the answers on standard input and its
// standard output going to the sink.
Outcome run_into(Sink sink, const std::string& program, const std::string& folder, const std::string& answers) {
  const std::string side = test_support::make_temp_folder();
  write_file(side + "/answers", answers);
  int pipe_ends[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, (side + "/answers").c_str(), O_RDONLY, 0);
  if (sink == Sink::full_disk) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
  } else {
    EXPECT_EQ(::pipe(pipe_ends), 0);
    ::close(pipe_ends[0]);  // nobody will ever read
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (side + "/errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string binary = test_support::program_path(program);
  char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
  pid_t child = -1;
  Outcome outcome;
  if (::posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
  outcome.err = read_file(side + "/errors");
  test_support::remove_tree(side);
  return outcome;
}

TEST(ConsoleFaults, AWriteToTheConsoleThatFailsEndsTheProgram) {
  const std::vector<Row> rows = {
      {"entropy_meter", "in\n\n"},
      {"huffman_coder", "in\nout\n\n"},
      {"shannon_fano", "in\n\n"},
      {"window_coder", "in\nout\n3\n\n"},
      {"dictionary_coder", "in\n64\nin\n64\nin\n66\n\n"},
  };
  const std::string text = "ABAB CDCD\r\n";
  for (const Sink sink : {Sink::full_disk, Sink::closed_pipe}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.program) + (sink == Sink::full_disk ? ", a full disk" : ", a closed pipe"));
      const std::string folder = test_support::make_temp_folder();
      write_file(folder + "/in.txt", text);
      const Outcome outcome = run_into(sink, row.program, folder, row.answers);
      EXPECT_EQ(outcome.exit_status, 1);
      EXPECT_EQ(outcome.err, runtime::to_cp866("Ошибка вывода на консоль\n"));
      EXPECT_EQ(names_in(folder), std::set<std::string>{"in.txt"});
      EXPECT_EQ(read_file(folder + "/in.txt"), text);
      test_support::remove_tree(folder);
    }
  }
}

}  // namespace
