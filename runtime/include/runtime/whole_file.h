#pragma once
// Files read and written whole, for prepare_text, which takes its names from
// the command line: every name here is in the form command_line.h gives
// (UTF-8 on Windows, the system's bytes elsewhere), never typed CP866.
// Failures come back as errno values; on Windows the system's error codes are
// turned into the same values, so that one error_reason serves both.
#include <string>
#include <string_view>

namespace runtime {

enum class PathKind { missing, regular_file, folder, device };

// What the name names (a symbolic link is followed); a device also stands
// for a pipe or anything else that is neither a plain file nor a folder.
PathKind path_kind(const std::string& path);

// Reads the whole file into `bytes`. False, with `error` set, when it cannot
// be opened or read (a folder gives EISDIR).
bool read_whole_file(const std::string& path, std::string& bytes, int& error);

// True when both names reach one existing file (see same_existing_file,
// which does the same for CP866 names).
bool same_existing_named_file(const std::string& first, const std::string& second);

enum class Overwrite { never, allowed };

// Writes `bytes` as the file `path`. The bytes go into a fresh file in the
// same folder first, which then takes the name: a failure (a full disk
// included) leaves neither a partial file nor a changed old one, only the old
// state. With Overwrite::never an existing file gives EEXIST. A device or
// pipe is written to directly (there is nothing there to keep).
bool write_whole_file(const std::string& path, std::string_view bytes, Overwrite overwrite, int& error);

}  // namespace runtime
