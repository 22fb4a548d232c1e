#pragma once
// Names that Windows would take for something other than the file they spell.
#include <string_view>

namespace runtime::platform {

// True when Windows can hold a file of this name as it is: no byte below 32,
// none of < > " | ? *, a colon only after a drive letter (elsewhere it names
// a stream inside another file), no device name (CON, NUL.txt, COM1, ...)
// and no \\.\ device path. The checks read ASCII bytes only, so the name may
// be CP866 or UTF-8.
bool windows_can_hold(std::string_view name);

}  // namespace runtime::platform
