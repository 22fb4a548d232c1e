#pragma once
// End-to-end cases kept as data, one file per program (tests/e2e/NAME.cases),
// and files of cases that several programs share (see @programs below).
//
//   @case two letters            starts a case (the rest of the line is its name)
//   @file x.txt                  an input file; each following line ends in CR LF
//   @stdin                       typed answers; each following line ends in LF
//   @stdout                      the expected standard output; lines end in LF
//   @stderr                      the expected standard error (empty when absent)
//   @expect out.txt              a file the run must leave, exactly (CR LF lines)
//   @folder NAME                 a folder made before the run
//   @symlink NAME TARGET         a symbolic link made before the run
//   @hardlink NAME TARGET        a hard link made before the run
//   @exit 1                      the expected exit status (0 when absent)
//   @skip-on windows wasm: WHY   the case is reported as skipped, with WHY, when
//                                the runner is built for one of these platforms
//                                (windows, wasm, linux); see CODING_CASE_PLATFORM
//   @row ANSWER | OUTPUT         one row of a table (see below)
//   @args WORD...                the command line after the program's name,
//                                read with the escapes, then split at blanks;
//                                \s is a blank that stays within its word
//   @text x.txt utf-8 lf         an input file in another encoding (utf-8,
//                                utf-16le, utf-16be, cp1251, koi8-r, cp866)
//                                whose lines end in lf, crlf, cr or none;
//                                \xHH stays a raw byte (in UTF-16, a byte of
//                                the UTF-8 text then written as UTF-16)
//   @file-size-limit 4096        every file the program writes is limited to so
//                                many bytes (RLIMIT_FSIZE, which Linux alone
//                                has): a write past it fails as on a full disk
//   @end                         ends the case
//   @programs NAME...            (before the first case) the file's cases are
//                                run by each program named, whatever the
//                                file's own name
//   @for NAME                    what follows, up to the next @for or @end,
//                                is program NAME's alone: a case with such
//                                sections runs for the programs it has one for
//
// Lines between cases, and lines of a case before its first block, are notes.
//
// Every line of a block is content, blank lines included. The text is written
// in UTF-8 and compared as CP866. Escapes: \r \n \t \\ \xHH (a raw byte, not
// converted), \{N:TEXT} (TEXT repeated N times), and a lone \ at the end of a
// line, which leaves that line without its line end. The names of files,
// folders and links are read the same way (UTF-8 meant as CP866, the same
// escapes), so "\x20" ends a name in a blank and "\xD0\xBA" names the UTF-8
// bytes themselves.
//
// A table: a case whose @row lines each make one case of their own, for runs
// that differ only in one typed answer and what the program prints for it.
// The content says \{answer} where the row's ANSWER goes and \{output} where
// its OUTPUT goes (empty when the row has no " | OUTPUT"); both are read with
// the escapes above. The case's name must hold {answer}, which each row's
// name takes the ANSWER for, as written.
//
// After the run the folder must hold exactly the input files (unchanged unless
// an @expect names them), the folders and links made, and the expected files.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ExpectedRun {
  std::string program;
  std::string name;
  std::string source;  // file:line of the @case (and of the @row), for failure messages
  std::map<std::string, std::string> input_files;
  std::string input;
  std::string out;
  std::string err;
  int exit_status = 0;
  std::map<std::string, std::string> expected_files;
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, std::string>> symlinks;   // name, target
  std::vector<std::pair<std::string, std::string>> hardlinks;  // name, target
  std::vector<std::string> skip_on;  // platforms the case cannot run on
  std::string skip_reason;
  std::vector<std::string> arguments;
  std::uint64_t file_size_limit = 0;  // 0: none
};

// Parses one cases file as `program` runs it (its @for sections, or none of
// them); throws std::runtime_error with the line on a mistake.
std::vector<ExpectedRun> parse_case_file(const std::string& path, const std::string& program);

// The programs of a file's @programs line; none when it has none.
std::vector<std::string> programs_of_case_file(const std::string& path);

// One case as GoogleTest knows it: suite "e2e_PROGRAM", name case_test_name.
struct CaseTest {
  std::string suite;
  std::string name;
  ExpectedRun run;
};

// Every case of every FOLDER/PROGRAM.cases (and of every file with
// @programs, once for each program it names), in the order of the file names,
// its programs and the cases in each file. Throws std::runtime_error when the folder is
// missing or holds no cases file, a cases file holds no case, or two cases
// come to the same test name (naming both).
std::vector<CaseTest> read_case_folder(const std::string& folder);

// Turns one content line (without its physical line end) into bytes.
std::string decode_case_line(const std::string& line, bool& keep_line_end);

// The name GoogleTest and CTest know a case by: letters and digits kept, the
// signs + - $ spelled out (they tell number answers apart), every other run of
// characters one "_". Different cases may still meet in one name; the runner
// refuses that.
std::string case_test_name(const std::string& case_name);

}  // namespace test_support
