// Running programs and temporary folders on POSIX systems.
#include "program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "file_bytes.h"

#ifndef TEST_BUILD_DIR
#error "TEST_BUILD_DIR must name the build folder"
#endif

namespace test_support {

// Each program sits in a folder of its own name: "entropy_meter" gives
// TEST_BUILD_DIR/entropy_meter/entropy_meter.
std::string program_path(const std::string& program) {
  return std::string(TEST_BUILD_DIR) + "/" + program + "/" + program;
}


std::string make_temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/coding_e2e_XXXXXX";
  // mkdtemp puts the unique name over the six X's in place, so it needs a writable, NUL-terminated
  // copy, from which the result is then read.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return std::string(buffer.data());
}

bool make_folder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

bool make_symbolic_link(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool make_hard_link(const std::string& existing, const std::string& path) {
  return ::link(existing.c_str(), path.c_str()) == 0;
}

bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::uint64_t allocated_size(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  // st_blocks counts units of 512 bytes whatever block size the file system uses: 8 of them are
  // 4096 bytes.
  return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

std::string always_full_device() { return "/dev/full"; }

void remove_tree(const std::string& path) {
  struct stat status {};
  // lstat looks at the link itself, so a link to a folder is unlinked below and its target is
  // never entered.
  if (::lstat(path.c_str(), &status) != 0) return;
  // rmdir takes only an empty folder, so the entries go first. The owner's rights are restored
  // before that, since a folder left without them could not be listed or emptied.
  if (S_ISDIR(status.st_mode)) {
    ::chmod(path.c_str(), 0700);
    if (DIR* dir = ::opendir(path.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        remove_tree(path + "/" + name);
      }
      ::closedir(dir);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

namespace {

// Lists the top level only: a subfolder appears as a marker and its contents are not visited. A
// folder that cannot be opened gives an empty map.
std::map<std::string, std::string> list_folder(const std::string& folder) {
  std::map<std::string, std::string> files;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) continue;
    if (S_ISLNK(status.st_mode)) {
      char target[4096];
      // readlink adds no terminating NUL, so the string is built from the returned length; a
      // failure gives an empty target.
      const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
      files[name] = "<link to " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0) + ">";
    } else if (S_ISDIR(status.st_mode)) {
      files[name] = "<folder>";
    } else {
      files[name] = read_file(path);
    }
  }
  ::closedir(dir);
  return files;
}

}  // namespace

// Sets up the folder, starts the program with its streams on pipes, moves all data in one poll
// loop, then reaps the child, lists the folder and removes it.
ProgramRun run_program(const std::string& binary, const RunOptions& options) {
  ProgramRun run;
  const std::string folder = make_temp_folder();
  for (const auto& [name, bytes] : options.files) write_file(folder + "/" + name, bytes);
  if (options.prepare) options.prepare(folder);

  int to_child[2];
  int from_child[2];
  int errors_from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0 || ::pipe(errors_from_child) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Everything the child needs is made before it starts: it shares the
  // parent's memory until it runs the program (vfork, which stays fast however
  // large the parent is) and may only call the system there.
  std::map<std::string, std::string> variables = {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C"}};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) variables[name] = value;
  }
  // These go in last, so a case can replace the defaults above, LC_ALL for example.
  for (const auto& [name, value] : options.environment) variables[name] = value;
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers lead into the strings of `environment`, which must be complete by now and stay
  // unchanged until execve; `argv` depends on `command` in the same way.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> command = program_command(binary);
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  // There is no O_CREAT, so the file must already exist. O_CLOEXEC drops this descriptor when the
  // program starts, while the copy dup2 makes on standard output stays open.
  const int output_fd =
      options.output_file.empty() ? from_child[1] : ::open(options.output_file.c_str(), O_WRONLY | O_CLOEXEC);
  if (output_fd < 0) throw std::runtime_error("cannot open " + options.output_file);
  // Closing the only read end before the child starts means its writes to the pipe find no reader
  // from the first one on. The -1 also keeps this pipe out of the poll loop.
  if (options.output_reader_gone) {
    ::close(from_child[0]);
    from_child[0] = -1;
  }

  const pid_t child = ::vfork();
  if (child < 0) throw std::runtime_error("vfork failed");
  if (child == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(output_fd, STDOUT_FILENO);
    ::dup2(errors_from_child[1], STDERR_FILENO);
    // The copies on 0, 1 and 2 are all the program needs. If it kept to_child[1], it would hold
    // its own standard input open and never see its end.
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors_from_child[0], errors_from_child[1]}) {
      ::close(fd);
    }
    // Status 126 stands for a failed setup and 127 for a failed execve. _exit is used because exit
    // would run the parent's exit handlers and flush its buffers in the shared memory.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (options.file_size_limit != 0) {
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  ::close(errors_from_child[1]);
  // Without an output file this is from_child[1], which has just been closed.
  if (output_fd != from_child[1]) ::close(output_fd);
  ::signal(SIGPIPE, SIG_IGN);

  // Feed standard input and drain both outputs together, so that no pipe
  // fills up and blocks either side.
  std::size_t input_written = 0;
  int input_fd = to_child[1];
  // With no input, closing the write end at once gives the program an immediate end of file.
  // Otherwise the pipe must not block: a large write would stop the parent from draining the
  // outputs.
  if (options.input.empty()) {
    ::close(input_fd);
    input_fd = -1;
  } else {
    ::fcntl(input_fd, F_SETFL, O_NONBLOCK);
  }
  int out_fd = from_child[0];
  int err_fd = errors_from_child[0];
  // One deadline covers the whole run, so each poll waits only for what is left: 12 seconds into a
  // limit of 30, at most 18000 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // The loop runs until both outputs reach end of file, which needs every write end closed, the
  // parent's copies included. Unsent input alone does not keep it going.
  while (out_fd >= 0 || err_fd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd polls[3];
    int count = 0;
    if (input_fd >= 0) polls[count++] = {input_fd, POLLOUT, 0};
    if (out_fd >= 0) polls[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) polls[count++] = {err_fd, POLLIN, 0};
    if (::poll(polls, static_cast<nfds_t>(count), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < count; ++i) {
      // poll also reports hang-ups and errors that were not asked for; they pass this test, and
      // the read or write below finds out what happened.
      if (polls[i].revents == 0) continue;
      if (polls[i].fd == input_fd) {
        const ssize_t written =
            ::write(input_fd, options.input.data() + input_written, options.input.size() - input_written);
        if (written > 0) input_written += static_cast<std::size_t>(written);
        // SIGPIPE is ignored, so writing to a program that no longer reads returns an error. The
        // rest of the input then counts as sent, which closes the pipe while the outputs are still
        // collected.
        if (written < 0 && errno != EAGAIN) input_written = options.input.size();
        if (input_written == options.input.size()) {
          ::close(input_fd);
          input_fd = -1;
        }
        continue;
      }
      char chunk[1 << 14];
      const ssize_t got = ::read(polls[i].fd, chunk, sizeof chunk);
      // Must be chosen before the branch below, which sets out_fd or err_fd to -1 when the stream
      // ends.
      std::string& target = polls[i].fd == out_fd ? run.out : run.err;
      if (got > 0) {
        target.append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(polls[i].fd);
        (polls[i].fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  // After a timeout or a failed poll some of these are still open.
  for (int fd : {input_fd, out_fd, err_fd}) {
    if (fd >= 0) ::close(fd);
  }
  int status = 0;
  // A signal (libFuzzer's timer, for one) must not pass for the child's end.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by SIGKILL (9), as after a timeout, reports 128 + 9 = 137.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.files = list_folder(folder);
  remove_tree(folder);
  return run;
}
}  // namespace test_support
