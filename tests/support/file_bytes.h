#pragma once
// Whole files as byte strings, for setting up a test and looking at what a
// run left behind.
#include <string>

namespace test_support {

// Every byte of the file; empty when it cannot be read.
std::string read_file(const std::string& path);

// Creates (or empties) the file and writes `bytes`; throws std::runtime_error
// when that fails.
void write_file(const std::string& path, const std::string& bytes);

#ifdef _WIN32
// The UTF-16 form of a CP866 name, as the runtime makes it (file_bytes-win32.cpp).
std::wstring wide_name(const std::string& cp866);
// The bytes of the file a wide name names (empty when it cannot be read).
std::string read_wide_file(const std::wstring& path);
#endif

}  // namespace test_support
