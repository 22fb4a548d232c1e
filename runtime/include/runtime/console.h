#pragma once
// The console dialogue. Everything written is CP866; when standard output (or
// standard error) is a terminal that shows another encoding it is converted on
// the way out, while pipes and files get the CP866 bytes. What the user types
// is never echoed by the program.
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// Appends text to standard output (buffered; flushed before any read and at exit).
void console_write(std::string_view cp866);
// Appends text, then a line feed alone (the terminal's line end).
void console_write_line(std::string_view cp866 = {});
// Writes out everything buffered; a failed write is fatal.
void console_flush();

// Writes UTF-8 text (a character CP866 lacks, shown as itself) to standard
// output only where it shows Unicode: a terminal whose locale is UTF-8, a
// Windows console, a page whose terminal asks for it. A pipe or a file gets
// nothing of it, so that their CP866 bytes are the same on every platform.
void console_write_unicode(std::string_view utf8);

// Converts CP866 bytes to UTF-8 with the platform's converter (for a UTF-8
// terminal, and for showing CP866 bytes readably).
std::string cp866_to_utf8(std::string_view cp866);

// The standard stream a text goes to.
enum class Stream { output, error };

// A name as the user typed it, ready to stand among CP866 text written to
// `stream`. On a terminal that shows UTF-8 the typed bytes are UTF-8: they are
// turned into CP866 here, so that the conversion on the way out gives back
// what was typed (a character CP866 lacks shows as "?"). Elsewhere the bytes
// pass unchanged.
std::string typed_name_for(Stream stream, std::string_view typed);

// Appends text to standard error, unbuffered; false when the write fails.
bool console_write_error(std::string_view cp866);

// Lines typed by the user, read through a buffer. A line ends at a line feed;
// a carriage return directly before it belongs to the line end. Only the first
// `kMaxLine` characters of a longer line are kept.
class ConsoleInput {
 public:
  static constexpr std::size_t kMaxLine = 255;

  explicit ConsoleInput(int fd) : fd_(fd) {}
  // Reads from the given bytes instead of a descriptor (for tests).
  static ConsoleInput from_bytes(std::string bytes);

  // Reads one line into `line`. Returns false, with `line` empty, when the
  // input is at its end before any character of a line.
  bool read_line(std::string& line);

  enum class NumberStatus { ok, invalid, end_of_input };
  struct NumberReply {
    NumberStatus status;
    std::int64_t value;
  };
  // Reads a whole number: blanks, tabs and line ends before it are skipped
  // (any other control character there makes the answer invalid); the number
  // is the run up to the next blank or control character (0..31, 127): an
  // optional sign, then decimal digits or "$" and hexadecimal digits. The
  // rest of that line is discarded. Values beyond 64 bits saturate.
  NumberReply read_number();

 private:
  int peek();  // next byte, or -1 at the end of input
  int get();

  int fd_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

// Standard input of the program.
ConsoleInput& console_input();

// The dialogue's reads, with the programs' rules for the end of input.
// A name awaited at the end of input is fatal, as a number is; an empty
// answer is the empty name (which names no file, text_file_path).
std::string read_name();
// A number awaited at the end of input, or an invalid one, is fatal.
std::int64_t read_whole_number();
// Writes the line that tells the user to press Enter to leave; the final
// wait then needs no other.
void console_write_exit_prompt(std::string_view cp866);
// Reads and discards one line; the end of input ends the wait normally. On a
// window of the program's own (console_of_its_own), a run that has written
// no exit prompt is first told to press Enter to close the window.
void wait_for_enter();

// True when the program has a console window of its own, which closes when
// the program ends (Windows: started by a double click or by a file dropped
// on it). False on a terminal, a pipe, a file and in the browser.
bool console_of_its_own();

// The last step of every run, at exit and in the fatal reports: on a window
// of the program's own, a run that has not just waited for Enter waits for it
// now, saying so, so that the window does not close over the last lines.
// Nothing happens anywhere else.
void hold_own_window();

}  // namespace runtime
