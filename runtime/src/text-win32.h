#pragma once
// CP866 text and the UTF-16 of the Windows wide-character API, converted by
// the system's own code page 866. Used by the Windows files only.
#include <string>
#include <string_view>

namespace runtime::platform {

inline constexpr unsigned kCodePage866 = 866;

// Every CP866 byte has a character, so the wide text has one unit per byte.
std::wstring wide_from_cp866(std::string_view cp866);

// One byte per character; a character CP866 lacks becomes '?', never a
// look-alike (a name then fails to open instead of opening another file).
std::string cp866_from_wide(std::wstring_view wide);

}  // namespace runtime::platform
