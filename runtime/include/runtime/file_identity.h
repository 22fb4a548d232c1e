#pragma once
// Which file a name reaches, for the checks a program makes before it writes:
// an output that is its own input, an input that is no plain file.
#include <string>

namespace runtime {

// True when both paths name one existing file (the same device and inode on
// POSIX systems, the same volume and file index on Windows), so that hard and
// symbolic links to a file, and on Windows another letter case of its name,
// count as that file.
bool same_existing_file(const std::string& first, const std::string& second);

// True when the path names an existing plain file (a symbolic link followed):
// not a folder, a device or a pipe, and nothing missing.
bool is_plain_file(const std::string& path);

}  // namespace runtime
