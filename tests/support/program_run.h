#pragma once
// Runs a built program the way a user would: in a fresh temporary folder that
// holds its input files, with the typed answers on standard input, and keeps
// everything it left behind.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
  std::string out;   // standard output, bytes as written
  std::string err;   // standard error
  int exit_status = -1;   // exit code, or 128 + signal number
  bool timed_out = false;
  // Every regular file left in the folder (name -> bytes); folders and links
  // are listed with the values "<folder>" and "<link to TARGET>".
  std::map<std::string, std::string> files;
};

struct RunOptions {
  std::map<std::string, std::string> files;  // written into the folder before the run
  std::string input;                          // standard input
  std::vector<std::string> arguments;         // the command line after the program's name
  // Called with the folder's path after the files are written, for folders,
  // links and the like.
  std::function<void(const std::string&)> prepare;
  int timeout_seconds = 30;
  // Extra environment variables (NAME=VALUE) on top of a minimal environment.
  std::map<std::string, std::string> environment;
  // Standard output goes, instead of to the run's `out`, to this file (such
  // as always_full_device()) ...
  std::string output_file;
  // ... or to a pipe whose reader has already gone away.
  bool output_reader_gone = false;
  // The most bytes a file the program writes may hold (0: no limit). Only
  // POSIX systems have such a limit; elsewhere asking for one throws.
  std::uint64_t file_size_limit = 0;
};

// The path of a program built by this project, e.g. program_path("entropy_meter").
// The one place that says where the programs are.
std::string program_path(const std::string& program);

// The command that starts a program: the launcher's words, then the
// program's path. The launcher is the environment variable
// CODING_PROGRAM_LAUNCHER when it is set and not empty (its words separated
// by ';'), so that a cross build's tests can run this build's runner on their
// own programs; otherwise the CMake cache variable of that name (none by
// default). run_program starts every program this way.
std::vector<std::string> program_command(const std::string& binary);

ProgramRun run_program(const std::string& binary, const RunOptions& options);

// A fresh empty temporary folder; remove_tree removes it again.
std::string make_temp_folder();
void remove_tree(const std::string& path);

// What a case makes in its folder before the run; false when the system
// refuses. Names are the bytes the programs see (CP866 on Windows).
bool make_folder(const std::string& path);
bool make_symbolic_link(const std::string& target, const std::string& path);
bool make_hard_link(const std::string& existing, const std::string& path);
bool file_exists(const std::string& path);

// The bytes the file system gives the file, reserved blocks included.
std::uint64_t allocated_size(const std::string& path);

// A device every write to fails with "no room left" (/dev/full), or the
// empty string where the system has none.
std::string always_full_device();

// The parts of `text` between the separators (one part more than separators);
// coded files split at "\r\n" into their lines, and lines at " " into words.
std::vector<std::string> split(const std::string& text, const std::string& separator);

// Shows bytes readably in a failure message: CP866 as UTF-8, control bytes escaped.
std::string printable(const std::string& bytes);

}  // namespace test_support
