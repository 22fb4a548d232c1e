#pragma once
// A new content of a file goes into a fresh file in the same folder, which
// takes the file's name only once it is whole: a write that fails part of the
// way leaves the old file, or no file, as it was. The coders' outputs and
// prepare_text's whole files are written so. Names are the wide names of the
// system's API; each caller converts its own form of a name.
#include <windows.h>

#include <string>

namespace runtime::platform {

// Creates a fresh file in the folder of `target` and opens it for writing
// (shared, so that it can be removed while open); its name goes to `fresh`.
// INVALID_HANDLE_VALUE, with GetLastError telling why, when the folder takes
// no new file.
HANDLE create_fresh_beside(const std::wstring& target, std::wstring& fresh);

// Gives the fresh file the name `target`, replacing a file of that name;
// false, with GetLastError telling why, when the system refuses.
bool move_into_place(const std::wstring& fresh, const std::wstring& target);

}  // namespace runtime::platform
