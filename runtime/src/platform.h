#pragma once
// The files and the console as the runtime asks them of the operating
// system. Each platform has its own files behind this header: files-posix.cpp
// and console-posix.cpp for Linux; files-posix.cpp (over Emscripten's
// in-memory file system) and console-wasm.cpp for the browser build;
// files-win32.cpp and console-win32.cpp for Windows. Nothing outside
// runtime/src includes it. The whole files, the command line and the text
// conversion of prepare_text call the system from files of their own
// (whole_file-*, command_line-*, text_conversion-*, with fresh_file-*,
// names-win32, long_path-win32 and text-win32 beside them);
// runtime/CMakeLists.txt lists which files each build takes.
//
// Names are the bytes the program holds (CP866 text typed by the user, with
// ".txt" appended); a platform whose file system speaks another encoding
// converts them here. Descriptors are plain ints on every platform.
//
// The same files also define the public functions that differ by platform:
// same_existing_file (file_identity.h) and cp866_to_utf8 (console.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace runtime::platform {

// --- Files -----------------------------------------------------------------

// Opens an existing file for reading. Returns -1 when the name names no file
// that can be read (missing, a folder, not allowed, a name the system cannot
// hold); errno then tells why.
int open_for_reading(const std::string& path);

// Creates the file for writing, or empties an existing one. Returns -1, with
// errno telling why, when that cannot be done.
int create_for_writing(const std::string& path);

// Opens the output `path` to be written whole. An output that is a plain
// file, or a name that names nothing yet, is written into a fresh file in
// the same folder, named in `fresh`, which put_in_place then moves onto
// `target` (the file `path` reaches, a symbolic link followed): until then
// the old file stays as it was, and no new one is there. Anything else (a
// device, a pipe) is written directly, `fresh` left empty. The refusals are
// those that creating the file itself would meet (a folder, a read-only file,
// a missing folder, a name the system cannot hold), found before anything is
// written and leaving nothing behind: -1, with errno telling why.
int open_output(const std::string& path, std::string& fresh, std::string& target);

// Moves the written fresh file onto its target; false, with errno telling why.
bool put_in_place(const std::string& fresh, const std::string& target);

// Removes a file; nothing is said when it cannot be done.
void remove_file(const std::string& path);

// Reads up to `size` bytes: the count read, 0 at the end of the file, or -1
// on an error (errno telling why). An interrupted call is retried.
long read_some(int fd, void* buffer, std::size_t size);

// Writes all the bytes; false, with errno telling why, when the system
// refuses part of them. An
// interrupted call is retried: this is the one rule for every write the
// programs make, to files and to the console alike.
bool write_all(int fd, const void* bytes, std::size_t size);

// Closes the descriptor; false, with errno telling why, when the system
// reports that written data was lost on the way (an interrupted close is not
// such a loss).
bool close_file(int fd);

// Asks the file system to hold blocks for [from, from + size) without changing
// the file's size, so that a large output is laid out in long runs. False when
// the platform or file system cannot; the writes then allocate as they go.
bool reserve_space(int fd, std::uint64_t from, std::uint64_t size);

// Cuts the file to `size` bytes (gives back blocks reserved past its end).
bool truncate_file(int fd, std::uint64_t size);

// --- Console ---------------------------------------------------------------

// The standard streams, as descriptors.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Readies the standard streams once, before the first write: a reader of the
// output that goes away must make a write fail rather than end the program,
// and the streams carry bytes unchanged.
void prepare_console();

// Writes CP866 text to a standard stream: converted for a terminal that shows
// another encoding, as bytes to a pipe or a file. False when the write fails.
bool write_console(int fd, std::string_view cp866);

// True when the stream shows Unicode (console_write_unicode); write_unicode
// then writes UTF-8 text to it. False when the write fails.
bool shows_unicode(int fd);
bool write_unicode(int fd, std::string_view utf8);

// Reads what the user typed, as CP866 bytes: the count read, 0 at the end of
// input, -1 when it cannot be read any further.
long read_console(int fd, char* buffer, std::size_t size);

// True when text typed for the program arrives as UTF-8 where `fd` shows it
// (a terminal whose locale uses UTF-8, the page's terminal): a typed name that
// a message shows back is then turned into CP866 first.
bool typed_text_arrives_as_utf8(int fd);

// True when the program is alone on a console window that it reads from:
// on Windows, a program started by a double click or by a file dropped on it
// (the window closes when the program ends); false elsewhere.
bool console_of_its_own();

// Writes the CP866 line to that window and waits until Enter is pressed
// there (or its input ends), whatever the standard streams are.
void hold_window(std::string_view cp866_line);

}  // namespace runtime::platform
