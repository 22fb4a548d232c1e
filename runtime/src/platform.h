#pragma once
// The one place where the runtime's files and console meet the operating
// system: a small set of calls that each platform makes in files of its own,
// as runtime/CMakeLists.txt lists them. files-posix.cpp serves Linux and the
// browser build (whose Emscripten library offers the same calls over its
// in-memory file system), files-win32.cpp Windows; console-posix.cpp,
// console-wasm.cpp and console-win32.cpp hold the console and the process's
// start, and define cp866_to_utf8 (console.h) with the platform's own
// converter. Everything else in the runtime (the DOS text files, the whole
// files of prepare_text, the file identity the programs check) is written
// once on these calls. Nothing outside runtime/src includes this header.
//
// Two jobs call the system from files of their own, since they share nothing
// with files: the words of the command line (command_line-*) and prepare_text's
// code pages (text_conversion-*). The Windows files share the names and text
// of the wide API (names-win32, long_path-win32, text-win32).
//
// A failure comes back as an errno value on every platform: Windows turns its
// own codes into the values Linux gives for the same failure, in one map, so
// that error_reason says the same words everywhere. Descriptors are plain ints
// on every platform.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/whole_file.h"

namespace runtime::platform {

// --- The process -----------------------------------------------------------

// Readies the process once, first thing in every program (start_program):
// files it creates get the permissions a shell's umask gives, and a write past
// a limit on a file's size fails and is reported instead of ending the program.
void prepare_process();

// --- Files -----------------------------------------------------------------

// The form a name's bytes are in. The five programs' names are typed in the
// dialogue, CP866; prepare_text's come from the command line (command_line.h:
// UTF-8 on Windows). Only Windows tells the two apart, converting each into
// its wide names; elsewhere a name is its bytes either way.
enum class NameForm { typed, argument };

// What the name names (a symbolic link followed). On Windows a name that the
// system would take for a device or a stream names no file: missing.
PathKind path_kind(const std::string& path, NameForm form);

// True when both names reach one existing file (the same device and inode,
// on Windows the same volume and file index: every link to a file, and on
// Windows every letter case of its name, counts as that file).
bool same_file(const std::string& first, const std::string& second, NameForm form);

// Opens an existing file for reading. Returns -1 when the name names no file
// that can be read (missing, a folder, not allowed, a name the system cannot
// hold); errno then tells why.
int open_for_reading(const std::string& path, NameForm form);

// Opens the file for writing, creating it or emptying an existing one. -1,
// with errno telling why, when that cannot be done.
int open_for_writing(const std::string& path, NameForm form);

// Creates a fresh file in the folder of `target`, with the permissions a new
// file gets, and opens it for writing: a new content goes there and takes the
// target's name only once it is whole (put_in_place), so that a write that
// fails part of the way leaves the old file, or no file, as it was. Its name,
// in the target's form, goes to `fresh`. -1, with errno telling why, when the
// target's name cannot be held or the folder takes no new file.
int create_fresh_beside(const std::string& target, NameForm form, std::string& fresh);

// Opens the output `path` of the five programs to be written whole. An
// output that is a plain file, or a name that names nothing yet, is written
// into a fresh file beside it, named in `fresh`, which put_in_place then
// moves onto `target` (the file `path` reaches, a symbolic link followed):
// until then the old file stays as it was, and no new one is there; the new
// content keeps an old file's permissions. Anything else (a device, a pipe)
// is written directly, `fresh` left empty. The refusals are those that
// creating the file itself would meet (a folder, a read-only file, a missing
// folder, a name the system cannot hold), found before anything is written
// and leaving nothing behind: -1, with errno telling why. Names are typed.
int open_output(const std::string& path, std::string& fresh, std::string& target);

// Moves the written fresh file onto its target, replacing a file of that
// name in one step; false, with errno telling why.
bool put_in_place(const std::string& fresh, const std::string& target, NameForm form);

// Removes a file; nothing is said when it cannot be done.
void remove_file(const std::string& path, NameForm form);

// Reads up to `size` bytes: the count read, 0 at the end of the file, or -1
// on an error (errno telling why). An interrupted call is retried.
long read_some(int fd, void* buffer, std::size_t size);

// Writes all the bytes; false, with errno telling why, when the system
// refuses part of them. An interrupted call is retried: this is the one rule
// for every write the programs make, to files and to the console alike.
bool write_all(int fd, const void* bytes, std::size_t size);

// Waits until the written bytes are on the disk; false, with errno telling
// why, when they cannot be put there (a full disk that the writes hid).
bool flush_to_disk(int fd);

// Closes the descriptor; false, with errno telling why, when the system
// reports that written data was lost on the way (an interrupted close is not
// such a loss).
bool close_file(int fd);

// How far past its first `written` bytes a file being written should have its
// space reserved, or 0 while it is too small to gain from a reservation.
std::uint64_t reservation_ahead(std::uint64_t written);

// Asks the file system to hold space for [from, from + size), so that a large
// output is laid out in long runs (the file may read as longer until it is
// cut at its own size). False when the platform or file system cannot; the
// writes then allocate as they go.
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
