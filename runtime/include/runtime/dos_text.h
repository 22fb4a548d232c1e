#pragma once
// Text files in the DOS convention. A line ends at a carriage return (13); one
// line feed (10) directly after it belongs to the line end; a line feed
// anywhere else is an ordinary character. The text ends at the physical end of
// the file or just before its first byte 26, whichever comes first.
#include <cstddef>
#include <cstdint>
#include <span>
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

  // The same line as read_text_line, but seen where it lies instead of copied
  // out: the view holds at most 255 characters and stays valid until the
  // next call on the reader. A large text is read at the speed of the search
  // for its line ends.
  std::span<const unsigned char> read_line_view();

  // Everything of the text that the buffer holds from here on, line ends
  // included, refilled first when it holds nothing; empty at the end of the
  // text. For a pass that looks at every character and none of the lines.
  std::span<const unsigned char> read_buffered_text();

  // Reads up to `capacity` characters of the current line into `out` without
  // consuming the line end; returns how many were read (0 at a line end or the
  // end of the text). Lets a caller look at every character of a long line.
  std::size_t read_line_stretch(unsigned char* out, std::size_t capacity);

  // True once the text has been found to end at a byte 26 (the file may go
  // on after it): a caller that must see every byte of the file knows then
  // that the text did not show them all.
  bool ended_at_mark() const { return ended_at_mark_; }

 private:
  int peek_byte();  // -1 at the end of the text
  // Moves the unread bytes to the front of the buffer and reads after them;
  // false when nothing more could be read.
  bool refill();
  // Reads once into the free part of the buffer; returns what the system
  // call returned.
  long read_more();
  void skip_rest_of_line();

  int fd_ = -1;
  std::string path_;
  unsigned char buffer_[1 << 16];
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  // Nothing follows what is buffered: the file has ended, or the buffer ends
  // just before the text's byte 26 (which is kept out of the buffer, so that
  // the byte is looked for once per read instead of once per line).
  bool text_ended_ = false;
  bool ended_at_mark_ = false;
  LineBuffer long_line_;  // the kept part of a line longer than 255
};

// Writes a text file through a buffer; line ends are CR LF. Creating an
// output that cannot be created, and any failed write, is fatal.
//
// A plain file is written whole or not at all: the bytes go into a fresh file
// beside it, which takes the file's name when close() has written them all.
// A write that fails, or a program that ends at once, leaves the folder as it
// was: an earlier file of the name kept, no new file, no fresh one. (A device
// or a pipe is written directly; there is nothing there to keep.)
class TextWriter {
 public:
  TextWriter() = default;
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter();

  // Opens the file to be written (an existing one is replaced when the
  // writer closes); fatal when it cannot be created.
  void create(const std::string& path);
  // Tells the opened writer how long the file will be, so that its space is
  // reserved at once where the platform can (one array in the browser's
  // in-memory files, instead of one copy for every eighth it grows by). A
  // file that ends up of another length is still written whole, at its own
  // length.
  void expect_size(std::uint64_t size);
  void write(std::string_view bytes);
  void write_char(char c);
  void end_line();
  // Room for at least kRoom bytes at the end of what is buffered, made by
  // writing out the buffer's whole pages once it holds kWriteOut; commit(n)
  // then takes the first n bytes put there. Lets a caller build its output
  // in place instead of copying it in; OutputCursor (output_cursor.h) does
  // so for output of many small items.
  static constexpr std::size_t kRoom = 1 << 16;
  char* reserve();
  void commit(std::size_t size) { filled_ += size; }
  // Writes out what is buffered, closes the file and gives it its name; a
  // failure is fatal.
  void close();
  // Closes without writing out and removes the fresh file: the file named
  // stays as it was before create().
  void discard();
  bool is_open() const { return fd_ >= 0; }

 private:
  // Writes out the first `size` buffered bytes and keeps the rest.
  void write_out(std::size_t size);
  void flush() { write_out(filled_); }
  // Reserves the file's blocks up to `end` and a step beyond.
  void reserve_blocks(std::uint64_t end);

  int fd_ = -1;
  std::string path_;    // as given to create(), for the reports
  std::string fresh_;   // the fresh file written, or empty when written directly
  std::string target_;  // what the fresh file is moved onto
  // The file is written in whole pages until it is closed: the system
  // writes a file much faster so than when every write leaves a page half
  // filled. Writes of 256 KiB with the blocks reserved 8 MiB ahead (the
  // platform's reservation_ahead) wrote 52 MB in 11.9 ms, against 14.6 ms
  // for writes of 64 KiB with 1 MiB reserved ahead.
  static constexpr std::size_t kPage = 4096;
  static constexpr std::size_t kWriteOut = 1 << 18;
  char buffer_[kWriteOut + kRoom];
  std::size_t filled_ = 0;
  // Once a file is large enough, its space is reserved ahead of the writes,
  // as far as the platform finds worth it; what is reserved past the end is
  // given back when the file is closed.
  std::uint64_t written_ = 0;
  std::uint64_t reserved_ = 0;
};

// Discards every TextWriter still open: the one error path calls it before
// the program ends at once, so that no fresh file is left behind.
void discard_open_writers();

// The name of the file a typed name stands for: the name with ".txt" appended
// in full, whatever its length. An empty name is no name: it stands for the
// empty path, which opens nothing (a reader finds no file) and creates nothing
// (a writer is refused it as an invalid name).
std::string text_file_path(std::string_view typed_name);

}  // namespace runtime
