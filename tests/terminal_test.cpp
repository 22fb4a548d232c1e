// The console through a real pseudo-terminal with a UTF-8 locale gets UTF-8;
// the same run through a pipe gets the CP866 bytes.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/cp866.h"
#include "support/program_run.h"

namespace {

const char kPrompt[] = "Введите название файла";

// Runs the program on a UTF-8 terminal and types `reply` once `prompt` has
// appeared (at once when the prompt is empty); returns all the terminal showed.
std::string run_on_terminal(const std::string& binary, const std::string& folder, const std::string& prompt = kPrompt,
                            const std::string& reply = "missing\n\n", std::vector<std::string> arguments = {}) {
  std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    char lang[] = "LC_ALL=C.UTF-8";
    char path[] = "PATH=/usr/bin:/bin";
    char* envp[] = {lang, path, nullptr};
    ::execve(binary.c_str(), argv.data(), envp);
    ::_exit(127);
  }
  std::string seen;
  bool answered = prompt.empty();
  // Everything the program showed has been read when its side of the
  // terminal closes (read fails with EIO), however slowly a busy machine
  // runs it; the deadline only ends a program that never ends.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      ADD_FAILURE() << "the program did not end; the terminal showed:\n" << seen;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::read(master, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    seen.append(chunk, static_cast<std::size_t>(got));
    if (!answered && seen.find(prompt) != std::string::npos) {
      // The answers, then Enter at the end; the terminal echoes them.
      if (::write(master, reply.data(), reply.size()) < 0) break;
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

// A Cyrillic name typed on a UTF-8 terminal arrives as UTF-8 bytes; a report
// that names it shows those bytes as they were typed, not each byte read as a
// CP866 letter.
TEST(Terminal, ATypedUtf8NameComesBackAsTyped) {
  const std::string folder = test_support::make_temp_folder();
  ASSERT_EQ(::mkdir((folder + "/папка.txt").c_str(), 0755), 0);
  {
    const std::string input = folder + "/x.txt";
    FILE* file = std::fopen(input.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("ABCD\r\n", file);
    std::fclose(file);
  }
  const std::string coder = run_on_terminal(test_support::program_path("window_coder"), folder,
                                            "Имя исходного файла=", "x\nпапка\n4\n");
  EXPECT_NE(coder.find("Ошибка: не удаётся создать файл папка.txt: это папка"), std::string::npos) << coder;

  const std::string preparer =
      run_on_terminal(test_support::program_path("prepare_text"), folder, "", "", {"рассказ.txt"});
  EXPECT_NE(preparer.find("Ошибка: не удаётся прочитать файл рассказ.txt: нет такого файла"), std::string::npos)
      << preparer;
  test_support::remove_tree(folder);
}

// prepare_text's report shows each character CP866 lacks as itself where the
// terminal shows Unicode; a pipe gets the code point alone, so that its CP866
// bytes are the same on every platform.
TEST(Terminal, TheReportShowsMissingCharactersThemselvesOnAUtf8Terminal) {
  const std::string folder = test_support::make_temp_folder();
  {
    FILE* file = std::fopen((folder + "/q.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("«Да» — да\n", file);
    std::fclose(file);
  }
  const std::string shown = run_on_terminal(test_support::program_path("prepare_text"), folder, "", "", {"q.txt"});
  EXPECT_NE(shown.find("U+00AB « заменён на \"\"\": 1 раз, в строке 1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("U+2014 — заменён на \"-\": 1 раз, в строке 1"), std::string::npos) << shown;

  test_support::RunOptions options;
  options.files["q.txt"] = "«Да» — да\n";
  options.arguments = {"q.txt"};
  const test_support::ProgramRun piped = test_support::run_program(test_support::program_path("prepare_text"), options);
  EXPECT_NE(piped.out.find(runtime::to_cp866("U+2014 заменён на \"-\": 1 раз, в строке 1")), std::string::npos);
  test_support::remove_tree(folder);
}

}  // namespace
