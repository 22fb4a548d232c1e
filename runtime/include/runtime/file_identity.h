#pragma once
#include <string>

namespace runtime {

// True when both paths name one existing file (same device and inode), so that
// hard and symbolic links to a file count as that file.
bool same_existing_file(const std::string& first, const std::string& second);

// True when the path names an existing plain file (a symbolic link followed):
// not a folder, a device or a pipe, and nothing missing.
bool is_plain_file(const std::string& path);

}  // namespace runtime
