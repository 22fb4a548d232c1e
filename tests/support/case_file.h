#pragma once
// End-to-end cases kept as data, one file per program (tests/e2e/NAME.cases).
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
//   @end                         ends the case
//
// Lines between cases, and lines of a case before its first block, are notes.
//
// Every line of a block is content, blank lines included. The text is written
// in UTF-8 and compared as CP866. Escapes: \r \n \t \\ \xHH (a raw byte, not
// converted), \{N:TEXT} (TEXT repeated N times), and a lone \ at the end of a
// line, which leaves that line without its line end.
//
// After the run the folder must hold exactly the input files (unchanged unless
// an @expect names them), the folders and links made, and the expected files.
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct ExpectedRun {
  std::string program;
  std::string name;
  std::string source;  // file:line of the @case, for failure messages
  std::map<std::string, std::string> input_files;
  std::string input;
  std::string out;
  std::string err;
  int exit_status = 0;
  std::map<std::string, std::string> expected_files;
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, std::string>> symlinks;   // name, target
  std::vector<std::pair<std::string, std::string>> hardlinks;  // name, target
};

// Parses one cases file; throws std::runtime_error with the line on a mistake.
std::vector<ExpectedRun> parse_case_file(const std::string& path, const std::string& program);

// Turns one content line (without its physical line end) into bytes.
std::string decode_case_line(const std::string& line, bool& keep_line_end);

}  // namespace test_support
