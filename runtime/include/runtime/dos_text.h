#pragma once
// Text files in the DOS convention. A line ends at a carriage return (13); one
// line feed (10) directly after it belongs to the line end; a line feed
// anywhere else is an ordinary character. The text ends at the physical end of
// the file or just before its first byte 26, whichever comes first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime {

// A line of at most 255 characters, as read by read_text_line.
struct LineBuffer {
  static constexpr int kCapacity = 255;
  unsigned char chars[kCapacity];
  int length = 0;
};

// Reads a text file through a buffer, never a system call per character.
// A read error after a successful open is fatal (with the file's name).
class TextReader {
 public:
  TextReader() = default;
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader();

  // Opens the file for reading. Returns false when it cannot be opened: it does
  // not exist, is a folder, or cannot be read at all.
  bool open(const std::string& path);
  void close();

  // True when no byte is left or the next byte is 26.
  bool at_end();
  // True when the next character is a carriage return (the text not at its end).
  bool at_line_end();
  // Consumes a carriage return and one line feed directly after it, if present.
  void skip_line_end();
  // Returns the next character of the text; call only when !at_end().
  unsigned char next_char();

  // Reads the next line into `line` (call only when !at_end()): at most 255
  // characters are kept, the rest of a longer line is skipped unread, and the
  // line end is consumed and never part of the line.
  void read_text_line(LineBuffer& line);

  // Reads up to `capacity` characters of the current line into `out` without
  // consuming the line end; returns how many were read (0 at a line end or the
  // end of the text). Lets a caller look at every character of a long line.
  std::size_t read_line_stretch(unsigned char* out, std::size_t capacity);

 private:
  int peek_byte();  // -1 at the physical end
  bool refill();

  int fd_ = -1;
  std::string path_;
  unsigned char buffer_[1 << 16];
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool physical_end_ = false;
};

// Writes a text file through a buffer; line ends are CR LF. Creating an
// output that cannot be created, and any failed write, is fatal.
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  // Creates (or empties) the file; fatal when it cannot be created.
  void create(const std::string& path);
  void write(std::string_view bytes);
  void write_char(char c);
  void end_line();
  // Writes out what is buffered and closes the file; a failure is fatal.
  void close();
  bool is_open() const { return fd_ >= 0; }

 private:
  void flush();

  int fd_ = -1;
  std::string path_;
  char buffer_[1 << 16];
  std::size_t filled_ = 0;
};

// The name of the file a typed name stands for: the name with ".txt" appended
// in full, whatever its length.
std::string text_file_path(std::string_view typed_name);

}  // namespace runtime
