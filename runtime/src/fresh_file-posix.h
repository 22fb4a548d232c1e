#pragma once
// A new content of a file goes into a fresh file in the same folder, which
// takes the file's name only once it is whole: a write that fails part of the
// way leaves the old file, or no file, as it was. The coders' outputs and
// prepare_text's whole files are written so.
#include <sys/types.h>

#include <string>

namespace runtime::platform {

// The mode a newly created file gets, as the user's umask allows.
mode_t new_file_mode();

// Creates a fresh file with `mode` in the folder of `target` and opens it
// for writing; its name goes to `fresh`. -1, with errno telling why, when
// the folder takes no new file.
int create_fresh_beside(const std::string& target, mode_t mode, std::string& fresh);

// Gives the fresh file the name `target`, replacing a file of that name in
// one step; false, with errno telling why, when the system refuses.
bool move_into_place(const std::string& fresh, const std::string& target);

}  // namespace runtime::platform
