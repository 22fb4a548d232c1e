#pragma once
// CP866 and UTF-8 text and the UTF-16 of the Windows wide-character API,
// converted by the system's own code pages. Used by the Windows files only.
#include <string>
#include <string_view>

namespace runtime::platform {

inline constexpr unsigned kCodePage866 = 866;

// Every CP866 byte has a character, so the wide text has one unit per byte.
std::wstring wide_from_cp866(std::string_view cp866);

// One byte per character; a character CP866 lacks becomes '?', never a
// look-alike (a name then fails to open instead of opening another file).
std::string cp866_from_wide(std::wstring_view wide);

// UTF-8, the form of a name from the command line (command_line.h). Bytes
// that are not UTF-8 become U+FFFD, which no file name holds.
std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view wide);

}  // namespace runtime::platform
