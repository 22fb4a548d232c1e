// The console through a real pseudo-terminal with a UTF-8 locale gets UTF-8;
// the same run through a pipe gets the CP866 bytes.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/program_run.h"

namespace {

const char kPrompt[] = "Введите название файла";

std::string run_on_terminal(const std::string& binary, const std::string& folder) {
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    char lang[] = "LC_ALL=C.UTF-8";
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {lang, path, nullptr};
    ::execve(binary.c_str(), argv, envp);
    ::_exit(127);
  }
  std::string seen;
  bool answered = false;
  for (int rounds = 0; rounds < 200; ++rounds) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      if (!answered) continue;
      break;
    }
    char chunk[4096];
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    seen.append(chunk, static_cast<std::size_t>(got));
    if (!answered && seen.find(kPrompt) != std::string::npos) {
      // The name, then Enter at the end; the terminal echoes them.
      const char reply[] = "missing\n\n";
      if (::write(master, reply, sizeof reply - 1) < 0) break;
      answered = true;
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return seen;
}

TEST(Terminal, ConsoleTextIsUtf8OnAUtf8TerminalAndCp866InAPipe) {
  const std::string binary = test_support::program_path("entropy_meter");
  const std::string folder = test_support::make_temp_folder();
  const std::string on_terminal = run_on_terminal(binary, folder);
  test_support::remove_tree(folder);
  EXPECT_NE(on_terminal.find(kPrompt), std::string::npos) << on_terminal;
  EXPECT_NE(on_terminal.find("Файл не найден"), std::string::npos) << on_terminal;

  test_support::RunOptions options;
  options.input = "missing\n\n";
  options.environment["LC_ALL"] = "C.UTF-8";
  const test_support::ProgramRun piped = test_support::run_program(binary, options);
  EXPECT_EQ(piped.out, runtime::to_cp866(std::string(kPrompt) + "\nФайл не найден\nФайл не найден\n"));
}

}  // namespace
